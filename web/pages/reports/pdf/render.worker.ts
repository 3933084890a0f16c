import { renderCertificatesPdf, renderResultsPdf } from "./render";
import type { RenderAnswer, RenderRequest } from "./worker-render";

// Each worker makes one document and answers once with its bytes or its failure.
self.onmessage = async ({ data }: MessageEvent<RenderRequest>) => {
  let answer: RenderAnswer;
  try {
    const bytes =
      data.document === "results" ? await renderResultsPdf(data.props) : await renderCertificatesPdf(data.props);
    answer = { bytes };
  } catch (error) {
    answer = { error: String(error) };
  }
  self.postMessage(answer, answer.bytes ? { transfer: [answer.bytes.buffer] } : {});
};
