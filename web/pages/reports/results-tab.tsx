import { memo, useLayoutEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { ReportData, ReportGroup } from "@/api/types";
import { Badge } from "@/components/ui/badge";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { Table } from "@/components/ui/table";
import { formatDisplayDate } from "@/shell/format-date";
import { formatGroupTitle } from "./group-title";
import { type PrintedBlock, type PrintedGroup, paperPageHeight, paperWidth, planPrintedPages } from "./printed-pages";
import { ResultList } from "./result-list";
import { ColumnHeads, PrintedRows, ResultColumns } from "./result-rows";

function ReportHeaderCard({ report, reportTypeLabel }: { report: ReportData; reportTypeLabel: string }) {
  const { t } = useTranslation();
  const officials = [
    `${t("tournament.organizer")}: ${report.tournament_organizer}`,
    `${t("tournament.tournamentDirector")}: ${report.tournament_director}`,
    `${t("tournament.referee")}: ${report.referee}`,
  ];
  return (
    // Cards carry the theme's text colour, which in the dark theme would print white on white.
    <Card className="print-header print:text-black">
      <CardContent className="space-y-2 pt-6 text-center">
        <h2 className="text-2xl font-bold">{report.tournament_name}</h2>
        <p className="print-text-black text-muted-foreground">
          {report.tournament_location} · {formatDisplayDate(report.tournament_date)}
        </p>
        <p className="print-text-black text-sm text-muted-foreground">{officials.join(" · ")}</p>
        <div className="flex justify-center gap-2">
          <Badge>{reportTypeLabel}</Badge>
          <Badge variant="secondary">
            {report.total_participants} {t("common.entries")}
          </Badge>
        </div>
      </CardContent>
    </Card>
  );
}

interface GroupTableProps {
  group: ReportGroup;
  showFlags: boolean;
  /** The printed blocks of the group; while they are measured, one. */
  blocks: PrintedBlock[] | null;
}

/** A group on paper: every row, in the blocks that its pages take. */
function GroupTable({ group, showFlags, blocks }: GroupTableProps) {
  const { t } = useTranslation();
  const whole = [{ start: 0, end: group.entries.length, newPage: false }];
  return (
    <div data-testid="report-group">
      {(blocks ?? whole).map((block) => (
        <div key={block.start} className={mergeClassNames("print-group", block.newPage && "print-page-break")}>
          <Card className="print:text-black">
            <CardHeader className="flex-row items-center justify-between gap-4 space-y-0 pb-3">
              <CardTitle className="text-lg" dir="auto">
                {formatGroupTitle(group)}
              </CardTitle>
              <span className="print-text-black shrink-0 whitespace-nowrap text-sm text-muted-foreground">
                {group.entries.length} {t("common.entries")}
              </span>
            </CardHeader>
            <CardContent>
              <Table className="table-fixed">
                <ResultColumns printing />
                <ColumnHeads />
                <PrintedRows entries={blocks ? group.entries.slice(block.start, block.end) : group.entries} showFlags={showFlags} />
              </Table>
            </CardContent>
          </Card>
        </div>
      ))}
    </div>
  );
}

// The printout is laid out once at the paper's width on the screen, where it can be
// measured, before the engine takes it.
// Room for heights that round differently on paper than on the screen.
const pageSlack = 24;

const sum = (heights: number[]) => heights.reduce((total, height) => total + height, 0);

function measurePrintout(tab: HTMLElement): { top: number; groups: PrintedGroup[] } {
  const tabTop = tab.getBoundingClientRect().top;
  const elements = [...tab.querySelectorAll<HTMLElement>("[data-testid=report-group]")];
  const boxes = elements.map((element) => element.getBoundingClientRect());
  const groups = elements.map((element, index) => {
    const rows = [...element.querySelectorAll("tbody tr")].map((row) => row.getBoundingClientRect().height);
    const gap = index + 1 < boxes.length ? boxes[index + 1].top - boxes[index].bottom : 0;
    return { head: boxes[index].height - sum(rows), rows, gap };
  });
  return { top: (boxes[0]?.top ?? tabTop) - tabTop, groups };
}

interface PrintPlan {
  report: ReportData;
  showFlags: boolean;
  blocks: PrintedBlock[][];
}

// Kept while the page's other state changes (an export running, a toast, another tab).
export const ResultsTab = memo(function ResultsTab({
  report,
  reportTypeLabel,
  showFlags,
  printing,
}: {
  report: ReportData | null;
  reportTypeLabel: string;
  showFlags: boolean;
  printing: boolean;
}) {
  const { t } = useTranslation();
  const tabRef = useRef<HTMLDivElement>(null);
  const [plan, setPlan] = useState<PrintPlan | null>(null);
  const blocks = printing && plan?.report === report && plan.showFlags === showFlags ? plan.blocks : null;
  const measuring = printing && !!report && !blocks;
  // Runs before the frame is drawn, so the page shows the measured layout to nobody.
  useLayoutEffect(() => {
    if (!measuring || !report || !tabRef.current) return;
    const { top, groups } = measurePrintout(tabRef.current);
    setPlan({ report, showFlags, blocks: planPrintedPages(top, groups, paperPageHeight - pageSlack) });
  }, [measuring, report, showFlags]);
  if (!report) return null;
  return (
    <div
      ref={tabRef}
      className={mergeClassNames("space-y-4", printing && "printout")}
      style={measuring ? { width: paperWidth } : undefined}
    >
      <ReportHeaderCard report={report} reportTypeLabel={reportTypeLabel} />
      {report.groups.length === 0 ? (
        <Card>
          <CardContent className="pt-6 text-center text-muted-foreground">{t("report.noData")}</CardContent>
        </Card>
      ) : printing ? (
        report.groups.map((group, index) => (
          <GroupTable key={index} group={group} showFlags={showFlags} blocks={blocks?.[index] ?? null} />
        ))
      ) : (
        <ResultList groups={report.groups} showFlags={showFlags} />
      )}
    </div>
  );
});
