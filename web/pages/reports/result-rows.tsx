import { useWindowVirtualizer } from "@tanstack/react-virtual";
import { memo, useLayoutEffect, useRef, useState, type Ref, type RefObject } from "react";
import type { ReportEntry } from "@/api/types";
import { FlagImage } from "@/components/flags/flag-image";
import { TableBody, TableCell, TableRow } from "@/components/ui/table";
import { countryText } from "./country-text";

export const numberColumns = [
  { key: "scoring.score20sR1", field: "count_20s_r1" },
  { key: "scoring.score18sR1", field: "count_18s_r1" },
  { key: "scoring.score20sR2", field: "count_20s_r2" },
  { key: "scoring.score18sR2", field: "count_18s_r2" },
] as const;

const columnCount = 10;
// A row of one line; taller rows are measured as they are drawn.
const rowHeight = 37;
const rowsAroundView = 10;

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

// Where the table body starts in the document, kept up to date as the groups above it
// change height, so that the window's scroll position maps onto its rows.
function useDocumentTop(ref: RefObject<HTMLElement | null>) {
  const [top, setTop] = useState(0);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const measure = () => setTop(element.getBoundingClientRect().top + window.scrollY);
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(document.body);
    return () => observer.disconnect();
  }, [ref]);
  return top;
}

function RowsInView({ entries, showFlags }: { entries: ReportEntry[]; showFlags: boolean }) {
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const scrollMargin = useDocumentTop(bodyRef);
  const virtualizer = useWindowVirtualizer({
    count: entries.length,
    estimateSize: () => rowHeight,
    overscan: rowsAroundView,
    scrollMargin,
    getItemKey: (index) => entries[index].participant_id,
  });
  const rows = virtualizer.getVirtualItems();
  const above = rows.length > 0 ? rows[0].start - scrollMargin : 0;
  const below = rows.length > 0 ? virtualizer.getTotalSize() - rows[rows.length - 1].end : 0;
  return (
    <TableBody ref={bodyRef}>
      {above > 0 && <tr aria-hidden style={{ height: above }}><td colSpan={columnCount} /></tr>}
      {rows.map((row) => (
        <EntryRow
          key={row.key}
          ref={virtualizer.measureElement}
          index={row.index}
          entry={entries[row.index]}
          showFlags={showFlags}
        />
      ))}
      {below > 0 && <tr aria-hidden style={{ height: below }}><td colSpan={columnCount} /></tr>}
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
