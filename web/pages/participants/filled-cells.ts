import type { ImportCell, ImportRow } from "./import-rows";
import { ImportBoundExceeded, importBounds } from "./import-bounds";
import type { ImportFileReading } from "./read-import-file";
import { wellFormed } from "./character-references";

const holdsValue = (cell: ImportCell) => cell !== undefined && cell !== null && cell !== "";

// A line break is stored as one line feed, as workbooks give it; a text table
// written on Windows has a carriage return before it. Half a surrogate pair (an
// .xls stores its text as UTF-16) becomes U+FFFD, so the row and its other
// letters arrive.
export const mendedText = (text: string) => wellFormed(text.replace(/\r\n?/g, "\n"));

/**
 * The sheet's cells that hold a value, by row and column, as the reader meets
 * them (a later cell of the same place wins); the sheet's range may span
 * millions of empty cells. Fails where the sheet goes beyond the import's
 * bounds.
 */
export class FilledCells {
  // Each row's values by column; a row holds plain values, no object per cell.
  readonly rows = new Map<number, ImportCell[]>();
  private count = 0;

  add(r: number, c: number, value: ImportCell) {
    if (!holdsValue(value)) return;
    this.count += 1;
    if (this.count > importBounds.cells) throw new ImportBoundExceeded("cells");
    if (typeof value === "string" && value.length > importBounds.cellCharacters) throw new ImportBoundExceeded("cellCharacters");
    if (r >= importBounds.rows) throw new ImportBoundExceeded("rows");
    const row = this.rows.get(r) ?? [];
    row[c] = value;
    this.rows.set(r, row);
  }
}

/**
 * The first sheet as rows keyed by the header row, its first row that holds a
 * value. Columns without a header are left out, a repeated header counts for
 * its first column, and rows without any value are passed over.
 */
export function sheetRows({ rows: cells }: FilledCells): ImportFileReading {
  const [headerRow, ...dataRows] = [...cells.keys()].sort((a, b) => a - b).map((index) => cells.get(index)!);
  if (headerRow === undefined) return { kind: "empty" };
  const columns: { index: number; header: string }[] = [];
  const seen = new Set<string>();
  headerRow.forEach((cell, index) => {
    const header = String(cell);
    if (seen.has(header)) return;
    seen.add(header);
    columns.push({ index, header });
  });
  const rows: ImportRow[] = [];
  for (const cellsOfRow of dataRows) {
    const row: ImportRow = {};
    for (const { index, header } of columns) if (cellsOfRow[index] !== undefined) row[header] = cellsOfRow[index];
    if (Object.keys(row).length > 0) rows.push(row);
  }
  if (rows.length === 0) return { kind: "empty" };
  return { kind: "sheet", sheet: { headers: columns.map((column) => column.header), rows } };
}
