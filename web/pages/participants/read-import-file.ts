import type { ImportCell, ImportRow } from "./import-rows";
import { loadSpreadsheetLibrary, type SpreadsheetLibrary } from "./spreadsheet-file";

export interface ImportSheet {
  headers: string[];
  rows: ImportRow[];
}

const holdsValue = (cell: ImportCell) => cell !== undefined && cell !== null && cell !== "";

// Spreadsheet programs save text files as UTF-8 or, on Windows, in the ANSI code page.
function decodeText(bytes: Uint8Array): string {
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder("windows-1252").decode(bytes);
  }
}

function readWorkbook(library: SpreadsheetLibrary, fileName: string, bytes: Uint8Array) {
  if (fileName.toLowerCase().endsWith(".csv")) return library.read(decodeText(bytes), { type: "string" });
  return library.read(bytes, { type: "array" });
}

/**
 * The first sheet as rows keyed by the header row. Columns without a header
 * are left out, a repeated header counts for its first column, and rows
 * without any value are passed over.
 */
export async function readImportFile(fileName: string, bytes: Uint8Array): Promise<ImportSheet> {
  const library = await loadSpreadsheetLibrary();
  const workbook = readWorkbook(library, fileName, bytes);
  const sheet = workbook.Sheets[workbook.SheetNames[0]];
  if (sheet === undefined) return { headers: [], rows: [] };
  const table = library.utils.sheet_to_json<ImportCell[]>(sheet, { header: 1, raw: true, blankrows: false });
  const [headerRow = [], ...dataRows] = table;

  const columns: { index: number; header: string }[] = [];
  const seen = new Set<string>();
  headerRow.forEach((cell, index) => {
    const header = holdsValue(cell) ? String(cell) : "";
    if (header === "" || seen.has(header)) return;
    seen.add(header);
    columns.push({ index, header });
  });

  const rows: ImportRow[] = [];
  for (const cells of dataRows) {
    const row: ImportRow = {};
    for (const { index, header } of columns) if (holdsValue(cells[index])) row[header] = cells[index];
    if (Object.keys(row).length > 0) rows.push(row);
  }
  return { headers: columns.map((column) => column.header), rows };
}
