// The page's side of the PDF worker: it names the document to make and the path to write it to,
// and waits until the worker has written it; certificates come back as bytes first, so they
// can be made while the save dialog is open.
import type { ReportType } from "@/api/types";
import { currentLanguage, type Language } from "@/shell/i18n";
import { workerClient, type WorkerClient } from "@/shell/worker-client";
import type { CertificateDocumentProps } from "./certificate-document";
import type { ResultsDocumentProps } from "./results-document";

/** A result list's report, which the worker reads itself, and what the document shows beside it. */
export type ResultListRequest = { tournamentId: string; reportType: ReportType } & Omit<ResultsDocumentProps, "reportData">;

/**
 * What the worker is asked: a result list to make and write to its path; certificates to
 * make, answered with the file's bytes; or bytes to write to a path. A document shows its
 * dates in the interface's language of when it was asked for.
 */
export type PdfRequest =
  | ({ document: "results"; path: string; language: Language } & ResultListRequest)
  | { document: "certificates"; props: CertificateDocumentProps; language: Language }
  | { file: Uint8Array; path: string };

type PdfWorker = WorkerClient<PdfRequest, never, Uint8Array | null>;

const startWorker = (): PdfWorker =>
  workerClient(() => new Worker(new URL("./pdf-worker-entry.ts", import.meta.url), { type: "module" }));

// Laying out a long document takes seconds, which on the page's thread would freeze
// the window; a worker of its own makes it, and ending the worker frees the renderer
// and the hundreds of MiB a long result list fills.
async function renderInOwnWorker(request: PdfRequest): Promise<void> {
  const worker = startWorker();
  try {
    await worker.request(request);
  } finally {
    worker.end();
  }
}

// A worker loads the renderer and its fonts in some 0.75 s, where a group's
// certificates take a twentieth of that: the certificates are made in one worker
// kept while the reports page is open, one request after the other.
let kept: { worker: PdfWorker; last: Promise<unknown> } | null = null;

function askKeptWorker(request: PdfRequest, transfer: Transferable[] = []): Promise<Uint8Array | null> {
  kept ??= { worker: startWorker(), last: Promise.resolve() };
  const { worker, last } = kept;
  const answered = last
    .then(() => worker.request(request, transfer))
    .then(
      ({ end }) => end,
      (error: unknown) => {
        // A worker that failed starts afresh with the next request.
        worker.end();
        throw error;
      },
    );
  kept.last = answered.catch(() => undefined);
  return answered;
}

/** Ends the kept worker once the requests made of it are answered; the reports page calls it when it is left. */
export function releasePdfWorker() {
  const current = kept;
  kept = null;
  void current?.last.then(() => current.worker.end());
}

export const renderResultsPdf = (request: ResultListRequest, path: string) =>
  renderInOwnWorker({ document: "results", ...request, path, language: currentLanguage() });

/**
 * Starts making a group's certificates at once, while the save dialog is still to be
 * answered; gives what writes them to the chosen path. A document never written (the
 * dialog cancelled) is let go, and a failure to make it is told only when it is written.
 */
export function startCertificatesPdf(props: CertificateDocumentProps): (path: string) => Promise<void> {
  const made = askKeptWorker({ document: "certificates", props, language: currentLanguage() });
  made.catch(() => undefined);
  const maker = kept;
  return async (path) => {
    const file = await made;
    if (!file) throw new Error("the certificates were not made");
    const request: PdfRequest = { file, path };
    // Once the page has let its worker go, a worker started for the file ends with it.
    await (kept === maker ? askKeptWorker(request, [file.buffer]) : renderInOwnWorker(request));
  };
}
