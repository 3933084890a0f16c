import type { Participant } from "@/api/types";

/** What the list's worker sends: the participants in order, piece by piece, then the end. */
export type ParticipantListMessage =
  | { kind: "piece"; participants: Participant[] }
  | { kind: "done" }
  | { kind: "failed"; error: string };

/**
 * The tournament's participants, read and parsed in a worker and handed over
 * in pieces: ten thousand of them parsed or copied at once hold the page's
 * thread for half a second. Failures come as their text, as the program's
 * own answers do.
 */
export function readParticipantList(tournamentId: string): Promise<Participant[]> {
  const worker = new Worker(new URL("./participant-list.worker.ts", import.meta.url), { type: "module" });
  const list: Participant[] = [];
  return new Promise<Participant[]>((resolve, reject) => {
    worker.onmessage = ({ data }: MessageEvent<ParticipantListMessage>) => {
      if (data.kind === "piece") {
        list.push(...data.participants);
        return;
      }
      worker.terminate();
      if (data.kind === "done") resolve(list);
      else reject(data.error);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      reject(event.message || "the participants could not be read");
    };
    worker.postMessage(tournamentId);
  });
}
