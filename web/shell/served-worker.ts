/** What a served worker sends for a request: its pieces, then its end, each naming the request. */
export type ServedMessage<Piece, End> = { id: number } & (
  | { kind: "piece"; piece: Piece }
  | { kind: "done"; end: End }
  | { kind: "failed"; error: string }
);

/** A request's answer: the pieces in the order sent, and what came with its end. */
export interface ServedAnswer<Piece, End> {
  pieces: Piece[];
  end: End;
}

interface Pending<Piece, End> {
  pieces: Piece[];
  resolve: (answer: ServedAnswer<Piece, End>) => void;
  reject: (error: string) => void;
}

/**
 * The page's side of a worker that serves every request while it works, each
 * answer's messages naming its request, so requests made at once each get their
 * own. A worker started and ended for each request left the engine some 15 KiB
 * every time, and the pages read lists and reports dozens of times an hour.
 * Failures come as their text, as the program's own answers do; a worker that
 * fails outside a request (its script did not load, say) is ended, the requests
 * it held fail with `failure`, and the next request starts another.
 */
export function servedWorker<Request extends object, Piece, End>(start: () => Worker, failure: string) {
  let worker: Worker | null = null;
  let lastId = 0;
  const pending = new Map<number, Pending<Piece, End>>();

  function running(): Worker {
    if (worker) return worker;
    const started = start();
    started.onmessage = ({ data }: MessageEvent<ServedMessage<Piece, End>>) => {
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
      started.terminate();
      worker = null;
      const failed = [...pending.values()];
      pending.clear();
      for (const request of failed) request.reject(event.message || failure);
    };
    worker = started;
    return started;
  }

  return (request: Request) =>
    new Promise<ServedAnswer<Piece, End>>((resolve, reject) => {
      lastId += 1;
      pending.set(lastId, { pieces: [], resolve, reject });
      running().postMessage({ ...request, id: lastId });
    });
}

/**
 * The worker's side: each request is answered by `answer`, which hands over its
 * pieces through `send` as it goes and gives the end; a failure goes back as its text.
 */
export function serveRequests<Request, Piece, End>(answer: (request: Request, send: (piece: Piece) => void) => Promise<End>) {
  const post = (message: ServedMessage<Piece, End>) => self.postMessage(message);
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
