import type { Participant } from "@/api/types";
import { workerClient } from "@/shell/worker-client";
import type { SearchEntry } from "./search-entries";

/** What the list's worker is asked for: the tournament's participants as they are, or as the search's entries. */
export interface ParticipantListRequest {
  tournamentId: string;
  form: "list" | "search";
}

// Ten thousand participants parsed or copied at once hold the page's thread
// for half a second, so they are read and parsed in a worker and handed over
// in pieces; the scoring page and the search read the list dozens of times a
// minute on a busy day, all of it through one worker, since one started and
// ended for each read left the engine some 15 KiB every time.
const listWorker = workerClient<ParticipantListRequest, (Participant | SearchEntry)[]>(
  () => new Worker(new URL("./participant-list.worker.ts", import.meta.url), { type: "module" }),
);

const read = async <Entry>(request: ParticipantListRequest) => (await listWorker.request(request)).pieces.flat() as Entry[];

/** The tournament's participants in the list's order. */
export const readParticipantList = (tournamentId: string) => read<Participant>({ tournamentId, form: "list" });

/** The tournament's participants in the list's order, each with the texts the search compares. */
export const readSearchEntries = (tournamentId: string) => read<SearchEntry>({ tournamentId, form: "search" });
