import { useCallback, useEffect, useState } from "react";
import type { ReportData, ReportType } from "@/api/types";
import { showFailure } from "@/shell/failures";
import { useLatestRequest } from "@/shell/latest-request";
import { readReport } from "./read-report";

// The report with what it was read for.
interface Shown {
  report: ReportData | null;
  type: ReportType;
  tournamentId: string | undefined;
}

/**
 * The report shown for a tournament. The overall report is fetched on entry and
 * for every new tournament; a type's report replaces it only when it arrives.
 */
export function useReport(tournamentId: string | undefined) {
  const [shown, setShown] = useState<Shown>({ report: null, type: "overall", tournamentId: undefined });
  const [loading, setLoading] = useState(false);
  // An answer for a page that was left, for another tournament, or overtaken by a
  // later request is dropped whole.
  const requests = useLatestRequest();

  const fetchReport = useCallback(
    async (type: ReportType) => {
      if (!tournamentId) return;
      const isLatest = requests.start();
      setLoading(true);
      try {
        const report = await readReport(tournamentId, type);
        if (isLatest()) setShown({ report, type, tournamentId });
      } catch (error) {
        if (isLatest()) showFailure(error);
      } finally {
        if (isLatest()) setLoading(false);
      }
    },
    [tournamentId, requests],
  );

  useEffect(() => {
    void fetchReport("overall");
    return requests.drop;
  }, [fetchReport, requests]);

  return {
    report: shown.report,
    reportType: shown.type,
    reportTournamentId: shown.tournamentId,
    loading,
    showType: fetchReport,
  };
}
