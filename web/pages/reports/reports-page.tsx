import { Award, BarChart3, FileDown, FileText, Flag, Printer } from "lucide-react";
import { lazy, Suspense, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import { Label } from "@/components/ui/label";
import { LoadingSpinner } from "@/components/ui/loading-spinner";
import { Switch } from "@/components/ui/switch";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/components/ui/tabs";
import { PageHeader } from "@/components/page-header";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { printPage, usePrinting } from "@/shell/use-printing";
import { CertificatesTab } from "./certificates-tab";
import { buildChartData } from "./chart-data";
import { ExportSpinner } from "./export-spinner";
import { reportTypeButtons, reportTypeLabelKeys } from "./report-types";
import { ResultsTab } from "./results-tab";
import { usePdfExports } from "./use-pdf-exports";
import { useReport } from "./use-report";

// The chart library is large; it loads when the charts tab is first opened.
const ChartsTab = lazy(() => import("./charts-tab").then((module) => ({ default: module.ChartsTab })));

type TabName = "results" | "charts" | "certificates";

// What a kept tab shows: while it is out of sight it keeps what it last showed, so a
// new report redraws only the open tab, and the others when they are opened again.
function useShownWhileOpen<T>(value: T, open: boolean): T {
  const [kept, setKept] = useState(value);
  if (open && kept !== value) setKept(value);
  return open ? value : kept;
}

// A tab once opened stays drawn, out of sight and out of reach while another one is
// open, so that going back shows it at once instead of building it again. It keeps
// its width, so the charts need not be laid out anew; on paper only the open tab shows.
const keptTab =
  "data-[state=inactive]:invisible data-[state=inactive]:absolute data-[state=inactive]:inset-x-0 data-[state=inactive]:top-0 data-[state=inactive]:h-0 data-[state=inactive]:overflow-hidden print:data-[state=inactive]:hidden";

export function ReportsPage() {
  const { t } = useTranslation();
  const activeTournament = useTournamentStore((state) => state.activeTournament);
  const { report, reportType, reportTournamentId, loading, showType } = useReport(activeTournament?.id);
  const [showFlags, setShowFlags] = useState(false);
  const { generating, exportResultList, exportCertificates } = usePdfExports(reportTournamentId, report, reportType, showFlags);
  const chartItems = useMemo(() => buildChartData(report), [report]);
  const printing = usePrinting();
  const [openTab, setOpenTab] = useState<TabName>("results");
  const [openedTabs, setOpenedTabs] = useState<ReadonlySet<TabName>>(() => new Set(["results"]));
  const showTab = (value: string) => {
    const tab = value as TabName;
    setOpenTab(tab);
    setOpenedTabs((opened) => (opened.has(tab) ? opened : new Set([...opened, tab])));
  };
  const shownReport = {
    results: useShownWhileOpen(report, openTab === "results"),
    resultsLabel: useShownWhileOpen(t(reportTypeLabelKeys[reportType]), openTab === "results"),
    certificates: useShownWhileOpen(report, openTab === "certificates"),
  };
  const shownChartItems = useShownWhileOpen(chartItems, openTab === "charts");
  const kept = (tab: TabName) => ({
    forceMount: openedTabs.has(tab) || undefined,
    inert: tab !== openTab,
  });

  if (!activeTournament) {
    return (
      <div className="flex min-h-screen flex-col">
        <PageHeader title={t("report.title")} />
        <div className="flex flex-1 items-center justify-center text-muted-foreground">
          {t("dashboard.noTournament")}
        </div>
      </div>
    );
  }

  const reportTypeLabel = t(reportTypeLabelKeys[reportType]);
  const exportingResultList = generating?.document === "results";

  return (
    <div>
      <PageHeader title={t("report.title")} />
      {/* On paper the results take the page's whole width, which the printout is laid out for. */}
      <div className="space-y-6 p-6 print:space-y-0 print:p-0">
        <div className="no-print flex flex-wrap items-center justify-between gap-4">
          <div className="flex flex-wrap gap-2">
            {reportTypeButtons.map(({ type, icon: Icon }) => (
              <Button
                key={type}
                size="sm"
                variant={type === reportType ? "default" : "outline"}
                disabled={loading}
                onClick={() => void showType(type)}
              >
                <Icon />
                {t(reportTypeLabelKeys[type])}
              </Button>
            ))}
          </div>
          <div className="flex flex-wrap items-center gap-4">
            <div className="flex items-center gap-2">
              <Switch id="show-flags" checked={showFlags} onCheckedChange={setShowFlags} />
              <Label htmlFor="show-flags" className="flex items-center gap-1">
                <Flag className="size-4" />
                {t("tournament.flag")}
              </Label>
            </div>
            <Button
              variant="outline"
              size="sm"
              disabled={!report || exportingResultList}
              onClick={() => void exportResultList()}
            >
              {exportingResultList ? <ExportSpinner /> : <FileDown />}
              {t("report.pdfExport")}
            </Button>
            <Button variant="outline" size="sm" onClick={printPage}>
              <Printer />
              {t("report.print")}
            </Button>
          </div>
        </div>

        <Tabs value={openTab} onValueChange={showTab} className="relative">
          <TabsList>
            <TabsTrigger value="results" className="gap-2">
              <FileText className="size-4" />
              {reportTypeLabel}
            </TabsTrigger>
            <TabsTrigger value="charts" className="gap-2">
              <BarChart3 className="size-4" />
              {t("report.charts.title")}
            </TabsTrigger>
            <TabsTrigger value="certificates" className="gap-2">
              <Award className="size-4" />
              {t("report.certificate")}
            </TabsTrigger>
          </TabsList>
          <TabsContent value="results" className={`print:mt-0 ${keptTab}`} {...kept("results")}>
            <ResultsTab
              report={shownReport.results}
              reportTypeLabel={shownReport.resultsLabel}
              showFlags={showFlags}
              printing={printing && openTab === "results"}
            />
          </TabsContent>
          <TabsContent value="charts" className={keptTab} {...kept("charts")}>
            <Suspense fallback={<LoadingSpinner />}>
              <ChartsTab items={shownChartItems} printing={printing && openTab === "charts"} />
            </Suspense>
          </TabsContent>
          <TabsContent value="certificates" className={keptTab} {...kept("certificates")}>
            <CertificatesTab report={shownReport.certificates} generating={generating} onExport={exportCertificates} />
          </TabsContent>
        </Tabs>
      </div>
    </div>
  );
}
