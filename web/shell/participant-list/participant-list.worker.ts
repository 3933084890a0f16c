import type { Participant } from "@/api/types";
import { inListOrder } from "./list-order";
import { pieceSize, readParticipantPieces } from "./participant-pieces";
import type { ParticipantListMessage, ParticipantListRequest } from "./read-participant-list";
import { searchEntry, type SearchEntry } from "./search-entries";

const post = (message: ParticipantListMessage) => self.postMessage(message);

const forms: Record<ParticipantListRequest["form"], (participant: Participant) => Participant | SearchEntry> = {
  list: (participant) => participant,
  search: searchEntry,
};

// The list is put in its order once all of it is here, then handed over in
// pieces as it was read: the page takes in each one between two frames. Every
// message names its request, since the page may ask for the next read meanwhile.
self.onmessage = async ({ data: { id, tournamentId, form } }: MessageEvent<ParticipantListRequest>) => {
  try {
    const stored: Participant[] = [];
    await readParticipantPieces(tournamentId, (piece) => stored.push(...piece));
    const entries = inListOrder(stored).map(forms[form]);
    for (let start = 0; start < entries.length; start += pieceSize) {
      post({ id, kind: "piece", entries: entries.slice(start, start + pieceSize) });
    }
    post({ id, kind: "done" });
  } catch (error) {
    post({ id, kind: "failed", error: error instanceof Error ? error.message : String(error) });
  }
};
