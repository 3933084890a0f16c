import { ImportSession, type ImportRequest } from "./import-session";

const session = new ImportSession();

// One request at a time, each answered once: with its answer, or with the
// failure's text. Written arguments are handed over, not copied.
self.onmessage = async ({ data }: MessageEvent<ImportRequest>) => {
  try {
    const answer = await session.answer(data);
    const transfer = "args" in answer ? [answer.args.buffer] : [];
    self.postMessage({ answer }, { transfer });
  } catch (error) {
    self.postMessage({ error: error instanceof Error ? error.message : String(error) });
  }
};
