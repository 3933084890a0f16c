// The PDF worker's entry: it makes the document asked for and writes it to its path itself,
// so neither the report nor the file's bytes pass the page's thread.
import { generateReport } from "@/api/commands";
import { writeFile } from "@/api/platform";
import { i18n } from "@/shell/i18n";
import { serveRequests } from "@/shell/worker-client";
import { certificatesPdfBytes, resultsPdfBytes } from "./pdf-bytes";
import type { RenderRequest } from "./pdf-worker-client";

// A result list is made from its report, read here; certificates take the few entries the page names.
async function documentBytes(request: RenderRequest): Promise<Uint8Array> {
  if (request.document === "certificates") return certificatesPdfBytes(request.props);
  const { tournamentId, reportType, showFlags, flagImages, labels } = request;
  return resultsPdfBytes({ reportData: await generateReport(tournamentId, reportType), showFlags, flagImages, labels });
}

// The worker's own translations start in German; the documents show their dates in
// the language the interface had when it asked for them.
serveRequests<RenderRequest>(async (request) => {
  await i18n.changeLanguage(request.language);
  await writeFile(request.path, await documentBytes(request));
  return null;
});
