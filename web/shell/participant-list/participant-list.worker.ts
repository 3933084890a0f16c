import type { Participant } from "@/api/types";
import { serveRequests } from "@/shell/worker-client";
import { inListOrder } from "./list-order";
import { pieceSize, readParticipantPieces } from "./participant-pieces";
import type { ParticipantListRequest } from "./read-participant-list";
import { searchEntry, type SearchEntry } from "./search-entries";

const forms: Record<ParticipantListRequest["form"], (participant: Participant) => Participant | SearchEntry> = {
  list: (participant) => participant,
  search: searchEntry,
};

// The list is put in its order once all of it is here, then handed over in
// pieces as it was read: the page takes in each one between two frames.
serveRequests<ParticipantListRequest, (Participant | SearchEntry)[]>(async ({ tournamentId, form }, send) => {
  const stored: Participant[] = [];
  await readParticipantPieces(tournamentId, (piece) => stored.push(...piece));
  const entries = inListOrder(stored).map(forms[form]);
  for (let start = 0; start < entries.length; start += pieceSize) send(entries.slice(start, start + pieceSize));
  return null;
});
