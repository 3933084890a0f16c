// The one way the page and its workers speak: each request carries an id, its
// answer comes as pieces and an end naming that id, and a failure comes back as
// its text, as the program's own answers do.
import { i18n } from "./i18n";

/** What a worker sends for a request: its pieces, then its end, each naming the request. */
export type WorkerMessage<Piece, End> = { id: number } & (
  | { kind: "piece"; piece: Piece }
  | { kind: "done"; end: End }
  | { kind: "failed"; error: string }
);

/** A request's answer: the pieces in the order sent, and what came with its end. */
export interface WorkerAnswer<Piece, End> {
  pieces: Piece[];
  end: End;
}

/**
 * The worker itself stopped (its script did not load, it ran out of memory),
 * not a request: the message says so in the interface's words, `detail` in the engine's.
 */
export class WorkerFailure extends Error {
  constructor(readonly detail: string) {
    super(i18n.t("failure.workerEnded"));
  }

  // Shown as the words alone, as the failures the program answers with are.
  override toString() {
    return this.message;
  }
}

export interface WorkerClient<Request, Piece = never, End = null> {
  /** Sends `request`, moving the buffers in `transfer` rather than copying them. */
  request(request: Request, transfer?: Transferable[]): Promise<WorkerAnswer<Piece, End>>;
  /** Ends the worker at once, and with it every request it holds; the next request starts another. */
  end(): void;
}

interface Pending<Piece, End> {
  pieces: Piece[];
  resolve: (answer: WorkerAnswer<Piece, End>) => void;
  reject: (error: unknown) => void;
}

/**
 * The page's side of a worker, started with the first request and serving every
 * request after it, so requests made at once each get their own answer. A worker
 * that fails outside a request is ended, and the requests it held fail with a
 * `WorkerFailure`.
 */
export function workerClient<Request extends object, Piece = never, End = null>(
  start: () => Worker,
): WorkerClient<Request, Piece, End> {
  let worker: Worker | null = null;
  let lastId = 0;
  const pending = new Map<number, Pending<Piece, End>>();

  function stop(error: unknown) {
    worker?.terminate();
    worker = null;
    const held = [...pending.values()];
    pending.clear();
    for (const request of held) request.reject(error);
  }

  function failed(detail: string) {
    console.error(`a worker stopped: ${detail}`);
    stop(new WorkerFailure(detail));
  }

  function running(): Worker {
    if (worker) return worker;
    const started = start();
    started.onmessage = ({ data }: MessageEvent<WorkerMessage<Piece, End>>) => {
      const request = pending.get(data.id);
      if (!request) return;
      if (data.kind === "piece") {
        request.pieces.push(data.piece);
        return;
      }
      pending.delete(data.id);
      if (data.kind === "done") request.resolve({ pieces: request.pieces, end: data.end });
      else request.reject(data.error);
    };
    started.onerror = (event) => {
      event.preventDefault();
      failed(event.message || "the worker failed");
    };
    // A message that cannot be taken in names no request: all of them are lost with it.
    started.onmessageerror = () => failed("a message from the worker could not be taken in");
    worker = started;
    return started;
  }

  return {
    request: (request, transfer = []) =>
      new Promise((resolve, reject) => {
        lastId += 1;
        pending.set(lastId, { pieces: [], resolve, reject });
        running().postMessage({ ...request, id: lastId }, transfer);
      }),
    end: () => stop(new Error("the worker was ended")),
  };
}

/**
 * The worker's side: each request is answered by `answer`, which hands over its
 * pieces through `send` as it goes and gives the end; a failure goes back as its text.
 */
export function serveRequests<Request, Piece = never, End = null>(
  answer: (request: Request, send: (piece: Piece) => void) => Promise<End>,
) {
  const post = (message: WorkerMessage<Piece, End>) => self.postMessage(message);
  self.onmessage = async ({ data }: MessageEvent<Request & { id: number }>) => {
    const { id } = data;
    try {
      const end = await answer(data, (piece) => post({ id, kind: "piece", piece }));
      post({ id, kind: "done", end });
    } catch (error) {
      post({ id, kind: "failed", error: error instanceof Error ? error.message : String(error) });
    }
  };
}
