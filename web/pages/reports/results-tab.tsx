import { memo } from "react";
import { useTranslation } from "react-i18next";
import type { ReportData, ReportGroup } from "@/api/types";
import { Badge } from "@/components/ui/badge";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { Table, TableHead, TableHeader, TableRow } from "@/components/ui/table";
import { formatDisplayDate } from "@/shell/format-date";
import { formatGroupTitle } from "./group-title";
import { numberColumns, ResultRows } from "./result-rows";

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

// Rows printed in one block with the group's title and column heads.
const rowsWithHead = 3;

function ColumnHeads() {
  const { t } = useTranslation();
  return (
    <TableHeader>
      <TableRow>
        <TableHead className="w-12">{t("scoring.rank")}</TableHead>
        <TableHead>{t("participant.lastName")}</TableHead>
        <TableHead>{t("participant.firstName")}</TableHead>
        <TableHead>{t("participant.club")}</TableHead>
        <TableHead>{t("participant.country")}</TableHead>
        {numberColumns.map((column) => (
          <TableHead key={column.field} className="text-right">
            {t(column.key)}
          </TableHead>
        ))}
        <TableHead className="text-right font-bold">{t("scoring.total")}</TableHead>
      </TableRow>
    </TableHeader>
  );
}

function GroupTable({ group, showFlags, printing }: { group: ReportGroup; showFlags: boolean; printing: boolean }) {
  const { t } = useTranslation();
  const title = (
    <CardHeader className="flex-row items-center justify-between space-y-0 pb-3">
      <CardTitle className="text-lg">{formatGroupTitle(group)}</CardTitle>
      <span className="print-text-black text-sm text-muted-foreground">
        {group.entries.length} {t("common.entries")}
      </span>
    </CardHeader>
  );
  return (
    <div className="print-group" data-testid="report-group">
      <Card className="print:text-black">
        {printing ? (
          <>
            {/* WebKit keeps a block whole, but not a title or a table head together with the
                rows below it: a long group would otherwise leave its head alone at a page foot. */}
            <div className="print-keep">
              {title}
              <CardContent>
                <Table>
                  <ColumnHeads />
                  <ResultRows entries={group.entries.slice(0, rowsWithHead)} showFlags={showFlags} printing />
                </Table>
              </CardContent>
            </div>
            {group.entries.length > rowsWithHead && (
              <CardContent className="print-rest">
                <Table>
                  <ResultRows entries={group.entries.slice(rowsWithHead)} showFlags={showFlags} printing />
                </Table>
              </CardContent>
            )}
          </>
        ) : (
          <>
            {title}
            <CardContent>
              <Table>
                <ColumnHeads />
                <ResultRows entries={group.entries} showFlags={showFlags} printing={false} />
              </Table>
            </CardContent>
          </>
        )}
      </Card>
    </div>
  );
}

// Kept while the page's other state changes (an export running, a toast): a long
// report has many tables to compare.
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
  if (!report) return null;
  return (
    <div className="space-y-4">
      <ReportHeaderCard report={report} reportTypeLabel={reportTypeLabel} />
      {report.groups.length === 0 ? (
        <Card>
          <CardContent className="pt-6 text-center text-muted-foreground">{t("report.noData")}</CardContent>
        </Card>
      ) : (
        report.groups.map((group, index) => <GroupTable key={index} group={group} showFlags={showFlags} printing={printing} />)
      )}
    </div>
  );
});
