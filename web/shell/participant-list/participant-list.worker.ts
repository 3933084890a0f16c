import type { Participant } from "@/api/types";
import { inListOrder } from "./list-order";
import { pieceSize, readParticipantPieces } from "./participant-pieces";
import type { ParticipantListMessage } from "./read-participant-list";

const post = (message: ParticipantListMessage) => self.postMessage(message);

// The list is put in its order once all of it is here, then handed over in
// pieces as it was read: the page takes in each one between two frames.
self.onmessage = async ({ data: tournamentId }: MessageEvent<string>) => {
  try {
    const stored: Participant[] = [];
    await readParticipantPieces(tournamentId, (piece) => stored.push(...piece));
    const list = inListOrder(stored);
    for (let start = 0; start < list.length; start += pieceSize) {
      post({ kind: "piece", participants: list.slice(start, start + pieceSize) });
    }
    post({ kind: "done" });
  } catch (error) {
    post({ kind: "failed", error: error instanceof Error ? error.message : String(error) });
  }
};
