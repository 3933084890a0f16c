import type { ImportAnswer, ImportRequest } from "./import-session";

export interface ImportWorker {
  request<Request extends ImportRequest>(request: Request): Promise<ImportAnswer<Request>>;
  end(): void;
}

/** The worker itself failed (ran out of memory, for one), not the request: its text is the engine's. */
export class ImportWorkerFailure extends Error {}

type WorkerMessage = { answer: unknown; error?: undefined } | { answer?: undefined; error: string };

// Reading a large workbook takes seconds and the rows it gives are too many to
// copy or walk on the page's thread without freezing the window: a worker of
// the dialog's own reads the file and keeps the rows until the import has
// written them. The file's bytes are handed over, not copied.
export function openImportWorker(): ImportWorker {
  const worker = new Worker(new URL("./import.worker.ts", import.meta.url), { type: "module" });
  // Failures of a request come as their text, as the program's own answers do.
  let pending: { resolve: (answer: unknown) => void; reject: (error: string | ImportWorkerFailure) => void } | null = null;
  const settle = (outcome: (waiting: NonNullable<typeof pending>) => void) => {
    const waiting = pending;
    pending = null;
    if (waiting) outcome(waiting);
  };
  worker.onmessage = ({ data }: MessageEvent<WorkerMessage>) =>
    settle((waiting) => (data.error === undefined ? waiting.resolve(data.answer) : waiting.reject(data.error)));
  worker.onerror = (event) => {
    event.preventDefault();
    settle((waiting) => waiting.reject(new ImportWorkerFailure(event.message || "the worker failed")));
  };
  worker.onmessageerror = () => settle((waiting) => waiting.reject(new ImportWorkerFailure("the worker's answer could not be taken in")));
  return {
    request<Request extends ImportRequest>(request: Request) {
      return new Promise<ImportAnswer<Request>>((resolve, reject) => {
        pending = { resolve: resolve as (answer: unknown) => void, reject };
        worker.postMessage(request, request.kind === "read" ? [request.bytes.buffer] : []);
      });
    },
    end: () => {
      settle((waiting) => waiting.reject("the import was closed"));
      worker.terminate();
    },
  };
}
