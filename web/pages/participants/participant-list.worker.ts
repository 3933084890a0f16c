import { readParticipantPieces } from "./participant-pieces";
import type { ParticipantListMessage } from "./read-participant-list";

const post = (message: ParticipantListMessage) => self.postMessage(message);

self.onmessage = async ({ data: tournamentId }: MessageEvent<string>) => {
  try {
    await readParticipantPieces(tournamentId, (participants) => post({ kind: "piece", participants }));
    post({ kind: "done" });
  } catch (error) {
    post({ kind: "failed", error: error instanceof Error ? error.message : String(error) });
  }
};
