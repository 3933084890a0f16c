import { memo, type Ref } from "react";
import { useTranslation } from "react-i18next";
import type { ReportEntry } from "@/api/types";
import { FlagImage } from "@/components/flags/flag-image";
import { TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/components/ui/table";
import { countryText } from "./country-text";

export const numberColumns = [
  { key: "scoring.score20sR1", field: "count_20s_r1" },
  { key: "scoring.score18sR1", field: "count_18s_r1" },
  { key: "scoring.score20sR2", field: "count_20s_r2" },
  { key: "scoring.score18sR2", field: "count_18s_r2" },
] as const;

// One set of widths for every group's table, so that the columns line up from group
// to group. On the screen the narrow columns are as wide as their heads and the names
// share the rest; on paper the ten columns share the page's width, the rank and the
// total wide enough to keep their bold heads, places up to 999 and five-digit totals
// inside their cells' padding.
const columnWidths = [
  { screen: "3.25rem", paper: "6.5%" },
  { screen: undefined, paper: "18%" },
  { screen: undefined, paper: "13%" },
  { screen: undefined, paper: "17.5%" },
  { screen: "5rem", paper: "13.5%" },
  ...numberColumns.map(() => ({ screen: "3.25rem", paper: "6%" })),
  { screen: "3.75rem", paper: "7.5%" },
];

export function ResultColumns({ printing }: { printing: boolean }) {
  return (
    <colgroup>
      {columnWidths.map((width, index) => (
        <col key={index} style={{ width: printing ? width.paper : width.screen }} />
      ))}
    </colgroup>
  );
}

export function ColumnHeads() {
  const { t } = useTranslation();
  return (
    <TableHeader>
      <TableRow>
        <TableHead>{t("scoring.rank")}</TableHead>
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

// Lines break between words, and inside a word only where it alone is wider than its
// column; a number never breaks. A text starts at the column's left edge whatever its
// direction, as in the PDF.
const textCell = "wrap-break-word text-left";
const numberCell = "whitespace-nowrap text-right";

interface EntryRowProps {
  entry: ReportEntry;
  showFlags: boolean;
  index?: number;
  ref?: Ref<HTMLTableRowElement>;
}

export const EntryRow = memo(function EntryRow({ entry, showFlags, index, ref }: EntryRowProps) {
  return (
    <TableRow ref={ref} data-index={index}>
      <TableCell className="whitespace-nowrap font-bold">{entry.placement}.</TableCell>
      <TableCell className={`${textCell} font-medium`}>{entry.last_name}</TableCell>
      <TableCell className={textCell}>{entry.first_name}</TableCell>
      <TableCell className={textCell}>{entry.club}</TableCell>
      <TableCell className={textCell}>
        {/* Inline, not in a flex box, so that a long country name wraps like the names. */}
        {showFlags && <FlagImage code={entry.country_flag_code} className="mr-2 align-middle" />}
        {countryText(entry)}
      </TableCell>
      {numberColumns.map((column) => (
        <TableCell key={column.field} className={numberCell}>
          {entry[column.field]}
        </TableCell>
      ))}
      <TableCell className={`${numberCell} font-bold`}>{entry.score_total}</TableCell>
    </TableRow>
  );
});

/** A group's rows, every one of them, as a printout holds them. */
export function PrintedRows({ entries, showFlags }: { entries: ReportEntry[]; showFlags: boolean }) {
  return (
    <TableBody>
      {entries.map((entry) => (
        <EntryRow key={entry.participant_id} entry={entry} showFlags={showFlags} />
      ))}
    </TableBody>
  );
}
