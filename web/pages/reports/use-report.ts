import { useCallback, useEffect, useState } from "react";
import { toast } from "sonner";
import { generateReport } from "@/api/commands";
import type { ReportData, ReportType } from "@/api/types";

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

  useEffect(() => {
    if (!tournamentId) return;
    // An answer for a page that was left, or for another tournament, is dropped whole.
    let current = true;
    setLoading(true);
    generateReport(tournamentId, "overall").then(
      (report) => {
        if (!current) return;
        setShown({ report, type: "overall" });
        setLoading(false);
      },
      (error: unknown) => {
        if (!current) return;
        toast.error(String(error));
        setLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [tournamentId]);

  const showType = useCallback(
    async (type: ReportType) => {
      if (!tournamentId) return;
      setLoading(true);
      try {
        setShown({ report: await generateReport(tournamentId, type), type });
      } catch (error) {
        toast.error(String(error));
      } finally {
        setLoading(false);
      }
    },
    [tournamentId],
  );

  return { report: shown.report, reportType: shown.type, loading, showType };
}
