import { useCallback, useEffect, useRef, useState } from "react";
import type { ReportData, ReportType } from "@/api/types";
import { showFailure } from "@/shell/failures";
import { readReport } from "./read-report";

interface Shown {
  report: ReportData | null;
  type: ReportType;
}

/**
 * The report shown for a tournament. The overall report is fetched on entry and
 * for every new tournament; a type's report replaces it only when it arrives.
 */
export function useReport(tournamentId: string | undefined) {
  const [shown, setShown] = useState<Shown>({ report: null, type: "overall" });
  const [loading, setLoading] = useState(false);
  // An answer for a page that was left, for another tournament, or overtaken by a
  // later request is dropped whole.
  const latestRequest = useRef(0);

  const fetchReport = useCallback(
    async (type: ReportType) => {
      if (!tournamentId) return;
      const request = ++latestRequest.current;
      setLoading(true);
      try {
        const report = await readReport(tournamentId, type);
        if (request === latestRequest.current) setShown({ report, type });
      } catch (error) {
        if (request === latestRequest.current) showFailure(error);
      } finally {
        if (request === latestRequest.current) setLoading(false);
      }
    },
    [tournamentId],
  );

  useEffect(() => {
    void fetchReport("overall");
    return () => {
      latestRequest.current += 1;
    };
  }, [fetchReport]);

  return { report: shown.report, reportType: shown.type, loading, showType: fetchReport };
}
