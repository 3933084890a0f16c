import { workerClient } from "@/shell/worker-client";
import type { ImportAnswer, ImportRequest } from "./import-session";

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
    end: worker.end,
  };
}
