// The page's side of the PDF worker: it hands the worker a document to make and waits for the answer.
import { currentLanguage, type Language } from "@/shell/i18n";
import type { CertificateDocumentProps } from "./certificate-document";
import { type ReportPiece, reportPieces } from "../report-pieces";
import type { ResultsDocumentProps } from "./results-document";

/** A document to make, the path it is to be written to and the interface's language, in which it shows its dates. */
export type RenderRequest = (
  | { document: "results"; props: ResultsDocumentProps }
  | { document: "certificates"; props: CertificateDocumentProps }
) & { path: string; language: Language };

/** What the page sends: the result list's groups piece by piece, then the request itself. */
export type RenderMessage = RenderRequest | { piece: ReportPiece };

export type RenderAnswer = { args: Uint8Array; error?: undefined } | { args?: undefined; error: string };

// Copying a message to the worker holds the page's thread for as long as the copy
// takes: a result list of 10,000 entries in one message held it for up to a tenth
// of a second. Pieces this small copy in a few milliseconds, and the page draws
// between them.
const entriesPerPiece = 500;

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve));

function messagesFor(request: RenderRequest): RenderMessage[] {
  if (request.document !== "results") return [request];
  const { reportData } = request.props;
  const pieces = reportPieces(reportData.groups, entriesPerPiece).map((piece) => ({ piece }));
  return [...pieces, { ...request, props: { ...request.props, reportData: { ...reportData, groups: [] } } }];
}

const startWorker = () => new Worker(new URL("./pdf-worker-entry.ts", import.meta.url), { type: "module" });

// Hands `worker` the request and waits for its answer: the file service's
// arguments that write the document to its path.
function exchange(worker: Worker, request: RenderRequest): Promise<Uint8Array> {
  let settled = false;
  return new Promise<Uint8Array>((resolve, reject) => {
    worker.onmessage = ({ data }: MessageEvent<RenderAnswer>) =>
      data.args !== undefined ? resolve(data.args) : reject(new Error(data.error));
    worker.onerror = (event) => {
      event.preventDefault();
      reject(new Error(event.message || "the PDF could not be made"));
    };
    worker.onmessageerror = () => reject(new Error("the PDF could not be made"));
    void (async () => {
      for (const [index, message] of messagesFor(request).entries()) {
        if (settled) return;
        if (index > 0) await nextTask();
        worker.postMessage(message);
      }
    })();
  }).finally(() => {
    settled = true;
  });
}

// Laying out a long document takes seconds, which on the page's thread would freeze
// the window; a worker of its own makes it, and ending the worker frees the renderer
// and the hundreds of MiB a long result list fills.
async function renderInOwnWorker(request: RenderRequest): Promise<Uint8Array> {
  const worker = startWorker();
  try {
    return await exchange(worker, request);
  } finally {
    worker.terminate();
  }
}

// A worker loads the renderer and its fonts in some 0.75 s, where a group's
// certificates take a twentieth of that: the certificates are made in one worker
// kept while the reports page is open, one document after the other.
let kept: { worker: Worker; last: Promise<unknown> } | null = null;

function renderInKeptWorker(request: RenderRequest): Promise<Uint8Array> {
  kept ??= { worker: startWorker(), last: Promise.resolve() };
  const current = kept;
  const answer = current.last
    .then(() => exchange(current.worker, request))
    .catch((error: unknown) => {
      // A worker that failed starts afresh with the next document.
      if (kept === current) {
        current.worker.terminate();
        kept = null;
      }
      throw error;
    });
  current.last = answer.catch(() => undefined);
  return answer;
}

/** Ends the kept worker once the documents asked of it are made; the reports page calls it when it is left. */
export function releasePdfWorker() {
  const current = kept;
  kept = null;
  void current?.last.then(() => current.worker.terminate());
}

export const renderResultsPdf = (props: ResultsDocumentProps, path: string) =>
  renderInOwnWorker({ document: "results", props, path, language: currentLanguage() });

export const renderCertificatesPdf = (props: CertificateDocumentProps, path: string) =>
  renderInKeptWorker({ document: "certificates", props, path, language: currentLanguage() });
