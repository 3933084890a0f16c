import type { ReportData, ReportType } from "@/api/types";
import { addReportPiece, type ReportPiece } from "./pdf/report-pieces";

/** What the report's worker sends: its groups piece by piece, then the rest of the report. */
export type ReportMessage =
  | { kind: "piece"; piece: ReportPiece }
  | { kind: "done"; report: ReportData }
  | { kind: "failed"; error: string };

/**
 * A report, read and parsed in a worker and handed over in pieces: the report
 * of ten thousand entries parsed at once held the page's thread for more than
 * half a second. Failures come as their text, as the program's own answers do.
 */
export function readReport(tournamentId: string, reportType: ReportType): Promise<ReportData> {
  const worker = new Worker(new URL("./report.worker.ts", import.meta.url), { type: "module" });
  const groups: ReportData["groups"] = [];
  return new Promise<ReportData>((resolve, reject) => {
    worker.onmessage = ({ data }: MessageEvent<ReportMessage>) => {
      if (data.kind === "piece") {
        addReportPiece(groups, data.piece);
        return;
      }
      worker.terminate();
      if (data.kind === "done") resolve({ ...data.report, groups });
      else reject(data.error);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      reject(event.message || "the report could not be read");
    };
    worker.postMessage({ tournamentId, reportType });
  });
}
