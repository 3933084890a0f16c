import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { getExeDir } from "@/api/commands";
import { saveDialog } from "@/api/platform";
import type { ReportData, ReportType } from "@/api/types";
import { failureKind, showFailure } from "@/shell/failures";
import { joinPath } from "@/shell/file-paths";
import { certificatesFileName, resultListFileName } from "./file-names";
import { createFlagImageCache } from "./flag-images";
import { certificateLabels, resultsLabels } from "./pdf/labels";
import { releasePdfWorker, renderResultsPdf, startCertificatesPdf } from "./pdf/pdf-worker-client";
import { reportTypeLabelKeys } from "./report-types";

/** The export being made: the result list, or the certificates of the group at that position. */
export type Generating = { document: "results" } | { document: "certificates"; groupIndex: number } | null;

// The chosen path, or null when the user cancels the dialog.
async function choosePdfPath(fileName: string): Promise<string | null> {
  const folder = await getExeDir();
  return saveDialog({ defaultPath: joinPath(folder, fileName), filters: [{ name: "PDF", extensions: ["pdf"] }] });
}

/**
 * The PDF exports of the report shown for `tournamentId`. The result list's worker reads
 * the report itself; the page names its type and the flags that its entries show.
 */
export function usePdfExports(
  tournamentId: string | undefined,
  report: ReportData | null,
  reportType: ReportType,
  showFlags: boolean,
) {
  const { t } = useTranslation();
  const [generating, setGenerating] = useState<Generating>(null);
  const [flagImages] = useState(createFlagImageCache);
  useEffect(() => releasePdfWorker, []);

  // Runs one export with its marker set; every failure ends as the PDF error toast.
  const run = useCallback(
    async (marker: Generating, make: () => Promise<void>) => {
      setGenerating(marker);
      try {
        await make();
      } catch (error) {
        if (failureKind(error)) showFailure(error);
        else toast.error(t("report.pdfError", { error: String(error) }));
      } finally {
        setGenerating(null);
      }
    },
    [t],
  );

  const exportResultList = () => {
    if (!tournamentId || !report) return Promise.resolve();
    return run({ document: "results" }, async () => {
      const reportTypeLabel = t(reportTypeLabelKeys[reportType]);
      const path = await choosePdfPath(resultListFileName(reportTypeLabel, report.tournament_name));
      if (path === null) return;
      const images = showFlags ? await flagImages.collectFlagImages(report) : {};
      await renderResultsPdf(
        { tournamentId, reportType, showFlags, flagImages: images, labels: resultsLabels(t, reportTypeLabel) },
        path,
      );
      toast.success(t("report.pdfSaved", { path }));
    });
  };

  // The same function until the report changes, so the certificate list it is handed to
  // keeps its drawing while the rest of the page redraws.
  const exportCertificates = useCallback((groupIndex: number) => {
    const group = report?.groups[groupIndex];
    if (!report || !group) return Promise.resolve();
    return run({ document: "certificates", groupIndex }, async () => {
      const entries = group.entries.slice(0, 3);
      if (entries.length === 0) {
        toast.error(t("report.noParticipantsInClass"));
        return;
      }
      // Made while the save dialog is open, so that once it is answered only the writing is left.
      const writeTo = startCertificatesPdf({
        entries,
        bowClass: group.bow_class,
        ageClass: group.age_class,
        gender: group.gender,
        // Certificates show the tournament's own lines; every group's entries would only
        // be copied to the worker for nothing.
        tournamentData: { ...report, groups: [] },
        labels: certificateLabels(t),
      });
      const path = await choosePdfPath(certificatesFileName(t("report.certificate"), group));
      if (path === null) return;
      await writeTo(path);
      toast.success(t("report.certificatesSaved", { path }));
    });
  }, [report, run, t]);

  return { generating, exportResultList, exportCertificates };
}
