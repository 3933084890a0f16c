import { memo, type Ref } from "react";
import type { ReportEntry } from "@/api/types";
import { FlagImage } from "@/components/flags/flag-image";
import { TableBody, TableCell, TableRow, TableSpacerRow } from "@/components/ui/table";
import { useWindowRows } from "@/components/ui/use-window-rows";
import { countryText } from "./country-text";

export const numberColumns = [
  { key: "scoring.score20sR1", field: "count_20s_r1" },
  { key: "scoring.score18sR1", field: "count_18s_r1" },
  { key: "scoring.score20sR2", field: "count_20s_r2" },
  { key: "scoring.score18sR2", field: "count_18s_r2" },
] as const;

// A row of one line; taller rows are measured as they are drawn.
const rowHeight = 37;

interface EntryRowProps {
  entry: ReportEntry;
  showFlags: boolean;
  index?: number;
  ref?: Ref<HTMLTableRowElement>;
}

const EntryRow = memo(function EntryRow({ entry, showFlags, index, ref }: EntryRowProps) {
  return (
    <TableRow ref={ref} data-index={index}>
      <TableCell className="font-bold">{entry.placement}.</TableCell>
      <TableCell className="font-medium">{entry.last_name}</TableCell>
      <TableCell>{entry.first_name}</TableCell>
      <TableCell>{entry.club}</TableCell>
      <TableCell>
        <span className="inline-flex items-center gap-2">
          {showFlags && <FlagImage code={entry.country_flag_code} />}
          {countryText(entry)}
        </span>
      </TableCell>
      {numberColumns.map((column) => (
        <TableCell key={column.field} className="text-right">
          {entry[column.field]}
        </TableCell>
      ))}
      <TableCell className="text-right font-bold">{entry.score_total}</TableCell>
    </TableRow>
  );
});

function RowsInView({ entries, showFlags }: { entries: ReportEntry[]; showFlags: boolean }) {
  const { listRef, rows, before, after, measureRow } = useWindowRows<HTMLTableSectionElement>(entries.length, rowHeight);
  return (
    <TableBody ref={listRef}>
      <TableSpacerRow height={before} />
      {rows.map((row) => (
        <EntryRow key={row.index} ref={measureRow} index={row.index} entry={entries[row.index]} showFlags={showFlags} />
      ))}
      <TableSpacerRow height={after} />
    </TableBody>
  );
}

/** A group's rows: on screen those in view, in a printout all of them. */
export function ResultRows({ entries, showFlags, printing }: { entries: ReportEntry[]; showFlags: boolean; printing: boolean }) {
  if (!printing) return <RowsInView entries={entries} showFlags={showFlags} />;
  return (
    <TableBody>
      {entries.map((entry) => (
        <EntryRow key={entry.participant_id} entry={entry} showFlags={showFlags} />
      ))}
    </TableBody>
  );
}
