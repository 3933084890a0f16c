import type { CertificateDocumentProps } from "./certificate-document";
import type { ResultsDocumentProps } from "./results-document";

export type RenderRequest =
  | { document: "results"; props: ResultsDocumentProps }
  | { document: "certificates"; props: CertificateDocumentProps };

export type RenderAnswer = { base64: string; error?: undefined } | { base64?: undefined; error: string };

// Laying out a long document takes seconds, which on the page's thread would freeze
// the window; a worker of its own makes it, and ending the worker frees the renderer.
// The answer is the document's bytes as base64 text.
function renderInWorker(request: RenderRequest): Promise<string> {
  const worker = new Worker(new URL("./render.worker.ts", import.meta.url), { type: "module" });
  return new Promise<string>((resolve, reject) => {
    worker.onmessage = ({ data }: MessageEvent<RenderAnswer>) =>
      data.base64 !== undefined ? resolve(data.base64) : reject(new Error(data.error));
    worker.onerror = (event) => {
      event.preventDefault();
      reject(new Error(event.message || "the PDF could not be made"));
    };
    worker.onmessageerror = () => reject(new Error("the PDF could not be made"));
    worker.postMessage(request);
  }).finally(() => worker.terminate());
}

export const renderResultsPdf = (props: ResultsDocumentProps) => renderInWorker({ document: "results", props });

export const renderCertificatesPdf = (props: CertificateDocumentProps) =>
  renderInWorker({ document: "certificates", props });
