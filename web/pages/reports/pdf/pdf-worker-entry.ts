// The PDF worker's entry: it gathers the result list's pieces and makes the document asked for.
import type { ReportGroup } from "@/api/types";
import { fileWriteArgs } from "@/api/platform";
import { i18n } from "@/shell/i18n";
import { certificatesPdfBytes, resultsPdfBytes } from "./pdf-bytes";
import { addReportPiece } from "../report-pieces";
import type { RenderAnswer, RenderMessage, RenderRequest } from "./pdf-worker-client";

// The result list's groups as they arrive, before the request that they belong to.
const groups: ReportGroup[] = [];

// The worker's own translations start in German; the documents show their dates in
// the language the interface had when it asked for them.
async function render(request: RenderRequest): Promise<Uint8Array> {
  await i18n.changeLanguage(request.language);
  if (request.document === "certificates") return certificatesPdfBytes(request.props);
  const { reportData } = request.props;
  // Gone with the document made from them: a worker may be asked for another one.
  const pieces = groups.splice(0);
  return resultsPdfBytes({ ...request.props, reportData: { ...reportData, groups: pieces } });
}

// A worker makes one document at a time and answers each once, with the arguments that
// write it to its path (handed over, not copied) or with its failure.
self.onmessage = async ({ data }: MessageEvent<RenderMessage>) => {
  let answer: RenderAnswer;
  try {
    if ("piece" in data) {
      addReportPiece(groups, data.piece);
      return;
    }
    answer = { args: fileWriteArgs(data.path, await render(data)) };
  } catch (error) {
    answer = { error: String(error) };
  }
  self.postMessage(answer, { transfer: answer.args ? [answer.args.buffer] : [] });
};
