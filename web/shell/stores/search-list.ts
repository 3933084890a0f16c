import { create } from "zustand";
import { onParticipantsChanged } from "@/api/participant-changes";
import { latestRequest } from "@/shell/latest-request";
import { readSearchEntries } from "@/shell/participant-list/read-participant-list";
import type { SearchEntry } from "@/shell/participant-list/search-entries";
import { useTournamentStore } from "./tournament-store";

// The header search's participants, kept for the whole run rather than read
// again by every page's header: read once, in a worker, and again only after
// something may have changed them.
export const useSearchList = create<{ entries: SearchEntry[]; reading: boolean }>()(() => ({
  entries: [],
  reading: false,
}));

// The tournament whose participants were read last and still hold, or none;
// whether that read failed; and the reads, of which only the latest one's
// answer may replace the entries.
let readFor: string | null = null;
let failed = false;
const reads = latestRequest();

function read(tournamentId: string, failureText: string) {
  readFor = tournamentId;
  failed = false;
  const isLatest = reads.start();
  useSearchList.setState({ reading: true });
  readSearchEntries(tournamentId).then(
    (entries) => {
      if (isLatest()) useSearchList.setState({ entries, reading: false });
    },
    (error: unknown) => {
      console.warn(failureText, error);
      if (!isLatest()) return;
      failed = true;
      useSearchList.setState({ reading: false });
    },
  );
}

/** On the search's first use: reads the active tournament's participants unless they are read and hold. */
export function loadSearchListOnFirstUse() {
  const tournament = useTournamentStore.getState().activeTournament;
  if (tournament && readFor !== tournament.id) read(tournament.id, "Failed to load participants:");
}

/** After a save in the search's own dialog: reads the active tournament's participants at once. */
export function reloadSearchList() {
  const tournament = useTournamentStore.getState().activeTournament;
  if (tournament) read(tournament.id, "Failed to reload participants:");
}

/** A read that failed is tried again on the next page's first use, not before. */
export function retryFailedSearchList() {
  if (failed) readFor = null;
}

// Any new record of the active tournament, also of the same one, asks for a
// new read on the next use, and a read still under way may be of another
// tournament: its answer is dropped. The entries shown so far stay until the
// next read answers, unless no tournament is active: then there is nothing
// to find.
useTournamentStore.subscribe((state, previous) => {
  if (state.activeTournament === previous.activeTournament) return;
  readFor = null;
  reads.drop();
  useSearchList.setState(state.activeTournament ? { reading: false } : { entries: [], reading: false });
});

onParticipantsChanged(() => {
  readFor = null;
});
