// The page's side of the PDF worker: it names the document to make and the path to write it to,
// and waits until the worker has written it.
import type { ReportType } from "@/api/types";
import { currentLanguage, type Language } from "@/shell/i18n";
import { workerClient, type WorkerClient } from "@/shell/worker-client";
import type { CertificateDocumentProps } from "./certificate-document";
import type { ResultsDocumentProps } from "./results-document";

/** A result list's report, which the worker reads itself, and what the document shows beside it. */
export type ResultListRequest = { tournamentId: string; reportType: ReportType } & Omit<ResultsDocumentProps, "reportData">;

/** A document to make, the path it is to be written to and the interface's language, in which it shows its dates. */
export type RenderRequest = (
  | ({ document: "results" } & ResultListRequest)
  | { document: "certificates"; props: CertificateDocumentProps }
) & { path: string; language: Language };

type PdfWorker = WorkerClient<RenderRequest>;

const startWorker = (): PdfWorker =>
  workerClient(() => new Worker(new URL("./pdf-worker-entry.ts", import.meta.url), { type: "module" }));

// Laying out a long document takes seconds, which on the page's thread would freeze
// the window; a worker of its own makes it, and ending the worker frees the renderer
// and the hundreds of MiB a long result list fills.
async function renderInOwnWorker(request: RenderRequest): Promise<void> {
  const worker = startWorker();
  try {
    await worker.request(request);
  } finally {
    worker.end();
  }
}

// A worker loads the renderer and its fonts in some 0.75 s, where a group's
// certificates take a twentieth of that: the certificates are made in one worker
// kept while the reports page is open, one document after the other.
let kept: { worker: PdfWorker; last: Promise<unknown> } | null = null;

function renderInKeptWorker(request: RenderRequest): Promise<void> {
  kept ??= { worker: startWorker(), last: Promise.resolve() };
  const { worker, last } = kept;
  const made = last
    .then(() => worker.request(request))
    .then(
      () => undefined,
      (error: unknown) => {
        // A worker that failed starts afresh with the next document.
        worker.end();
        throw error;
      },
    );
  kept.last = made.catch(() => undefined);
  return made;
}

/** Ends the kept worker once the documents asked of it are made; the reports page calls it when it is left. */
export function releasePdfWorker() {
  const current = kept;
  kept = null;
  void current?.last.then(() => current.worker.end());
}

export const renderResultsPdf = (request: ResultListRequest, path: string) =>
  renderInOwnWorker({ document: "results", ...request, path, language: currentLanguage() });

export const renderCertificatesPdf = (props: CertificateDocumentProps, path: string) =>
  renderInKeptWorker({ document: "certificates", props, path, language: currentLanguage() });
