import { generateReport } from "@/api/commands";
import type { ReportData } from "@/api/types";
import { serveRequests } from "@/shell/worker-client";
import { type ReportPiece, reportPieces } from "./report-pieces";
import type { ReportRequest } from "./read-report";

// Pieces this small are copied to the page in a few milliseconds each, and the page draws between them.
const entriesPerPiece = 500;

serveRequests<ReportRequest, ReportPiece, ReportData>(async ({ tournamentId, reportType }, send) => {
  const report = await generateReport(tournamentId, reportType);
  for (const piece of reportPieces(report.groups, entriesPerPiece)) send(piece);
  return { ...report, groups: [] };
});
