// The page's side of the PDF worker: it hands the worker a document to make and waits for the answer.
import { currentLanguage, type Language } from "@/shell/i18n";
import type { CertificateDocumentProps } from "./certificate-document";
import { type ReportPiece, reportPieces } from "./report-pieces";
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

// Laying out a long document takes seconds, which on the page's thread would freeze
// the window; a worker of its own makes it, and ending the worker frees the renderer.
// The answer is the file service's arguments that write the document to its path.
function renderInWorker(request: RenderRequest): Promise<Uint8Array> {
  const worker = new Worker(new URL("./pdf-worker-entry.ts", import.meta.url), { type: "module" });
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
    worker.terminate();
  });
}

export const renderResultsPdf = (props: ResultsDocumentProps, path: string) =>
  renderInWorker({ document: "results", props, path, language: currentLanguage() });

export const renderCertificatesPdf = (props: CertificateDocumentProps, path: string) =>
  renderInWorker({ document: "certificates", props, path, language: currentLanguage() });
