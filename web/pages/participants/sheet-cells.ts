import type { CellObject, WorkSheet } from "@e965/xlsx";

export interface SheetCellPlace {
  row: CellObject[];
  r: number;
  c: number;
  cell: CellObject;
}

/**
 * Each cell of a sheet the reader gave in rows (its dense form, which takes
 * half the memory of cells keyed by address), in order; `row[c]` may be
 * given another cell.
 */
export function* sheetCells(sheet: WorkSheet): Generator<SheetCellPlace> {
  const rows = sheet["!data"] ?? [];
  for (let r = 0; r < rows.length; r += 1) {
    const row = rows[r];
    if (!row) continue;
    for (let c = 0; c < row.length; c += 1) if (row[c]) yield { row, r, c, cell: row[c] };
  }
}
