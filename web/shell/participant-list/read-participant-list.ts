import type { Participant } from "@/api/types";
import type { SearchEntry } from "./search-entries";

/** What the list's worker is asked for: the tournament's participants as they are, or as the search's entries. */
export interface ParticipantListRequest {
  tournamentId: string;
  form: "list" | "search";
}

/** What the list's worker sends: the entries in the list's order, piece by piece, then the end. */
export type ParticipantListMessage<Entry = Participant | SearchEntry> =
  | { kind: "piece"; entries: Entry[] }
  | { kind: "done" }
  | { kind: "failed"; error: string };

// Ten thousand participants parsed or copied at once hold the page's thread
// for half a second, so they are read and parsed in a worker and handed over
// in pieces. Failures come as their text, as the program's own answers do.
function readInWorker<Entry>(request: ParticipantListRequest): Promise<Entry[]> {
  const worker = new Worker(new URL("./participant-list.worker.ts", import.meta.url), { type: "module" });
  const list: Entry[] = [];
  return new Promise<Entry[]>((resolve, reject) => {
    worker.onmessage = ({ data }: MessageEvent<ParticipantListMessage<Entry>>) => {
      if (data.kind === "piece") {
        list.push(...data.entries);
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
    worker.postMessage(request);
  });
}

/** The tournament's participants in the list's order. */
export const readParticipantList = (tournamentId: string) => readInWorker<Participant>({ tournamentId, form: "list" });

/** The tournament's participants in the list's order, each with the texts the search compares. */
export const readSearchEntries = (tournamentId: string) => readInWorker<SearchEntry>({ tournamentId, form: "search" });
