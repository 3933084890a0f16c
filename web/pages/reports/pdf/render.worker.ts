import { toBase64 } from "@/api/base64";
import { renderCertificatesPdf, renderResultsPdf } from "./render";
import type { RenderAnswer, RenderRequest } from "./worker-render";

// Each worker makes one document and answers once with its bytes, as the base64 text
// the file service takes, or with its failure.
self.onmessage = async ({ data }: MessageEvent<RenderRequest>) => {
  let answer: RenderAnswer;
  try {
    const bytes =
      data.document === "results" ? await renderResultsPdf(data.props) : await renderCertificatesPdf(data.props);
    answer = { base64: toBase64(bytes) };
  } catch (error) {
    answer = { error: String(error) };
  }
  self.postMessage(answer);
};
