import { Award, FileDown } from "lucide-react";
import { memo } from "react";
import { useTranslation } from "react-i18next";
import type { ReportData, ReportEntry } from "@/api/types";
import { Button } from "@/components/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import { useDrawnInSteps } from "@/components/ui/use-drawn-in-steps";
import { usePrinting } from "@/shell/use-printing";
import { ExportSpinner } from "./export-spinner";
import { formatGroupTitle } from "./group-title";
import type { Generating } from "./use-pdf-exports";

/** "Top 3:" and the first three of a group, as the certificate list names them. */
export function topThreeText(entries: ReportEntry[]): string {
  const names = entries.slice(0, 3).map((entry) => `${entry.placement}. ${entry.first_name} ${entry.last_name}`);
  return `Top 3: ${names.join(", ")}`;
}

// More groups than a window shows at once; the others follow this many a frame.
const GROUPS_PER_FRAME = 20;

// Kept while the page's other state changes (another tab, the flags switch, a toast).
export const CertificatesTab = memo(function CertificatesTab({
  report,
  generating,
  onExport,
}: {
  report: ReportData | null;
  generating: Generating;
  onExport: (groupIndex: number) => Promise<void>;
}) {
  const { t } = useTranslation();
  const groups = report?.groups ?? [];
  const drawn = useDrawnInSteps(groups.length, { first: GROUPS_PER_FRAME, step: GROUPS_PER_FRAME, all: usePrinting() });
  return (
    <Card>
      <CardHeader>
        <CardTitle className="flex items-center gap-2">
          <Award className="size-5" />
          {t("report.certificate")}
        </CardTitle>
        <CardDescription>{t("report.certificateDescription")}</CardDescription>
      </CardHeader>
      <CardContent>
        {groups.length === 0 ? (
          <p className="text-center text-muted-foreground">{t("report.noData")}</p>
        ) : (
          <div className="divide-y">
            {groups.slice(0, drawn).map((group, index) => {
              const exporting = generating?.document === "certificates" && generating.groupIndex === index;
              return (
                <div key={index} className="flex items-center justify-between gap-4 py-3" data-testid="certificate-group">
                  <div className="min-w-0">
                    <p className="font-medium">{formatGroupTitle(group)}</p>
                    <p className="text-sm text-muted-foreground">{topThreeText(group.entries)}</p>
                  </div>
                  <Button variant="outline" size="sm" disabled={exporting} onClick={() => void onExport(index)}>
                    {exporting ? <ExportSpinner /> : <FileDown />}
                    PDF
                  </Button>
                </div>
              );
            })}
          </div>
        )}
      </CardContent>
    </Card>
  );
});
