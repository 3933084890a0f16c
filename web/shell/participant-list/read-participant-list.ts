import type { Participant } from "@/api/types";
import type { SearchEntry } from "./search-entries";

/** What the list's worker is asked for: the tournament's participants as they are, or as the search's entries. */
export interface ParticipantListRequest {
  /** Names the answer's messages, so that reads asked for at once each get their own. */
  id: number;
  tournamentId: string;
  form: "list" | "search";
}

/** What the list's worker sends for a request: its entries in the list's order, piece by piece, then the end. */
export type ParticipantListMessage<Entry = Participant | SearchEntry> = { id: number } & (
  | { kind: "piece"; entries: Entry[] }
  | { kind: "done" }
  | { kind: "failed"; error: string }
);

interface PendingRead {
  entries: unknown[];
  resolve: (entries: unknown[]) => void;
  reject: (error: string) => void;
}

// Ten thousand participants parsed or copied at once hold the page's thread
// for half a second, so they are read and parsed in a worker and handed over
// in pieces. Failures come as their text, as the program's own answers do.
// One worker serves every read while it works: a worker started and ended for
// each read left the engine some 15 KiB every time, and the scoring page and the
// search read the list dozens of times a minute on a busy day.
let worker: Worker | null = null;
let lastId = 0;
const pending = new Map<number, PendingRead>();

function listWorker(): Worker {
  if (worker) return worker;
  const started = new Worker(new URL("./participant-list.worker.ts", import.meta.url), { type: "module" });
  started.onmessage = ({ data }: MessageEvent<ParticipantListMessage>) => {
    const read = pending.get(data.id);
    if (!read) return;
    if (data.kind === "piece") {
      read.entries.push(...data.entries);
      return;
    }
    pending.delete(data.id);
    if (data.kind === "done") read.resolve(read.entries);
    else read.reject(data.error);
  };
  // A worker that failed outside a read (its script did not load, say) is ended;
  // the reads it held fail, and the next read starts another.
  started.onerror = (event) => {
    event.preventDefault();
    started.terminate();
    worker = null;
    const failed = [...pending.values()];
    pending.clear();
    for (const read of failed) read.reject(event.message || "the participants could not be read");
  };
  worker = started;
  return started;
}

function readInWorker<Entry>(tournamentId: string, form: ParticipantListRequest["form"]): Promise<Entry[]> {
  lastId += 1;
  const request: ParticipantListRequest = { id: lastId, tournamentId, form };
  return new Promise<Entry[]>((resolve, reject) => {
    pending.set(request.id, { entries: [], resolve: (entries) => resolve(entries as Entry[]), reject });
    listWorker().postMessage(request);
  });
}

/** The tournament's participants in the list's order. */
export const readParticipantList = (tournamentId: string) => readInWorker<Participant>(tournamentId, "list");

/** The tournament's participants in the list's order, each with the texts the search compares. */
export const readSearchEntries = (tournamentId: string) => readInWorker<SearchEntry>(tournamentId, "search");
