// The PDF worker's entry: it makes the document asked for and writes it to its path itself,
// so neither the report nor the file's bytes are worked on by the page's thread.
import { generateReport } from "@/api/commands";
import { writeFile } from "@/api/platform";
import { i18n } from "@/shell/i18n";
import { serveRequests } from "@/shell/worker-client";
import { certificatesPdfBytes, resultsPdfBytes } from "./pdf-bytes";
import type { PdfRequest } from "./pdf-worker-client";

// The worker's own translations start in German; the documents show their dates in
// the language the interface had when it asked for them. A result list is made from its
// report, read here, and written at once; certificates go back to the page until it has a path.
serveRequests<PdfRequest, never, Uint8Array | null>(async (request) => {
  if ("file" in request) {
    await writeFile(request.path, request.file);
    return null;
  }
  await i18n.changeLanguage(request.language);
  if (request.document === "certificates") return certificatesPdfBytes(request.props);
  const { tournamentId, reportType, showFlags, flagImages, labels, path } = request;
  const reportData = await generateReport(tournamentId, reportType);
  await writeFile(path, await resultsPdfBytes({ reportData, showFlags, flagImages, labels }));
  return null;
});
