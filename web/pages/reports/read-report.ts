import type { ReportData, ReportType } from "@/api/types";
import { workerClient } from "@/shell/worker-client";
import { addReportPiece, type ReportPiece } from "./report-pieces";

/** What the report's worker is asked for. */
export interface ReportRequest {
  tournamentId: string;
  reportType: ReportType;
}

// The report of ten thousand entries parsed at once held the page's thread for
// more than half a second, so it is read and parsed in a worker, the same one on
// every visit of the page, and handed over in pieces: its groups, then the rest of the report.
const reportWorker = workerClient<ReportRequest, ReportPiece, ReportData>(
  () => new Worker(new URL("./report.worker.ts", import.meta.url), { type: "module" }),
);

export async function readReport(tournamentId: string, reportType: ReportType): Promise<ReportData> {
  const { pieces, end } = await reportWorker.request({ tournamentId, reportType });
  const groups: ReportData["groups"] = [];
  for (const piece of pieces) addReportPiece(groups, piece);
  return { ...end, groups };
}
