import { generateReport } from "@/api/commands";
import type { ReportType } from "@/api/types";
import { reportPieces } from "./pdf/report-pieces";
import type { ReportMessage } from "./read-report";

// Pieces this small are copied to the page in a few milliseconds each, and the page draws between them.
const entriesPerPiece = 500;

const post = (message: ReportMessage) => self.postMessage(message);

self.onmessage = async ({ data }: MessageEvent<{ tournamentId: string; reportType: ReportType }>) => {
  try {
    const report = await generateReport(data.tournamentId, data.reportType);
    for (const piece of reportPieces(report.groups, entriesPerPiece)) post({ kind: "piece", piece });
    post({ kind: "done", report: { ...report, groups: [] } });
  } catch (error) {
    post({ kind: "failed", error: error instanceof Error ? error.message : String(error) });
  }
};
