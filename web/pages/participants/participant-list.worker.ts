import { getParticipants } from "@/api/commands";
import type { ParticipantListMessage } from "./read-participant-list";

// A piece is made and read in a few milliseconds, so the page draws between them.
const pieceSize = 500;

const post = (message: ParticipantListMessage) => self.postMessage(message);

self.onmessage = async ({ data: tournamentId }: MessageEvent<string>) => {
  try {
    const participants = await getParticipants(tournamentId);
    for (let start = 0; start < participants.length; start += pieceSize) {
      post({ kind: "piece", participants: participants.slice(start, start + pieceSize) });
    }
    post({ kind: "done" });
  } catch (error) {
    post({ kind: "failed", error: error instanceof Error ? error.message : String(error) });
  }
};
