import { releaseFreeMemory } from "@/shell/free-memory";
import { workerClient } from "@/shell/worker-client";
import type { ImportAnswer, ImportRequest } from "./import-session";

const laterRelease = 3000;

export interface ImportWorker {
  request<Request extends ImportRequest>(request: Request): Promise<ImportAnswer<Request>>;
  end(): void;
}

// Reading a large workbook takes seconds and the rows it gives are too many to
// copy or walk on the page's thread without freezing the window: a worker of
// the dialog's own reads the file, keeps the rows and writes them itself.
export function openImportWorker(): ImportWorker {
  const worker = workerClient<ImportRequest, never, unknown>(
    () => new Worker(new URL("./import.worker.ts", import.meta.url), { type: "module" }),
  );
  return {
    request: async <Request extends ImportRequest>(request: Request) =>
      (await worker.request(request)).end as ImportAnswer<Request>,
    // What the reader took is free once its worker has ended: up to two
    // gigabytes, which would otherwise stay with the page for minutes. The
    // worker's thread frees its heap after it was told to end, a large one
    // over a second or more, so the release is asked for again a little later.
    end: () => {
      worker.end();
      releaseFreeMemory();
      setTimeout(releaseFreeMemory, laterRelease);
    },
  };
}
