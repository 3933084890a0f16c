import type { ImportCell, ImportRow } from "./import-rows";
import { isZip, withAstralCharacters } from "./character-references";
import { loadSpreadsheetLibrary, type SpreadsheetLibrary } from "./spreadsheet-file";

export interface ImportSheet {
  headers: string[];
  rows: ImportRow[];
}

/** What reading a file gave: its first sheet, or why it holds nothing to import. */
export type ImportFileReading =
  | { kind: "sheet"; sheet: ImportSheet }
  | { kind: "empty" }
  | { kind: "noSpreadsheet" }
  | { kind: "unreadable"; detail: string };

const holdsValue = (cell: ImportCell) => cell !== undefined && cell !== null && cell !== "";

// Windows-1252 is Latin-1 but for 0x80 to 0x9F. Some engines' decoders (Node's
// among them) treat the two as one and turn "€" or "Š" into control characters,
// so those 32 places are spelled out; the five unused ones keep their byte value.
const windows1252High =
  "\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F" +
  "\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178";

function decodeWindows1252(bytes: Uint8Array): string {
  let text = "";
  for (const byte of bytes) text += byte >= 0x80 && byte < 0xa0 ? windows1252High[byte - 0x80] : String.fromCharCode(byte);
  return text;
}

// Spreadsheet programs save text files as UTF-8 or, on Windows, in the ANSI code page.
function decodeText(bytes: Uint8Array): string {
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return decodeWindows1252(bytes);
  }
}

// A text file has no cell types, so the reader's guessing is turned off (raw):
// group "05", "1,5", club "12:30" and surname "FALSE" stay the text they are.
// Workbooks keep the types their cells were stored with.
function readWorkbook(library: SpreadsheetLibrary, fileName: string, bytes: Uint8Array) {
  if (fileName.toLowerCase().endsWith(".csv")) return library.read(decodeText(bytes), { type: "string", raw: true });
  return library.read(withAstralCharacters(library, bytes), { type: "array" });
}

const isCompoundFile = (bytes: Uint8Array) =>
  bytes[0] === 0xd0 && bytes[1] === 0xcf && bytes[2] === 0x11 && bytes[3] === 0xe0;
const isBiff = (bytes: Uint8Array) => bytes[0] === 0x09 && [0x00, 0x02, 0x04, 0x08].includes(bytes[1]);

// The reader takes any bytes it does not recognise for text, so a picture or a
// PDF would show as rows of garbage. An .xlsx workbook is a zip package (a
// compound file when encrypted); an old binary .xls starts with its own marks;
// everything else must be text, which holds no NUL byte.
function looksLikeSpreadsheet(fileName: string, bytes: Uint8Array): boolean {
  if (isZip(bytes) || isCompoundFile(bytes)) return true;
  if (fileName.toLowerCase().endsWith(".xlsx")) return false;
  return isBiff(bytes) || !bytes.includes(0);
}

/**
 * The first sheet as rows keyed by the header row. Columns without a header
 * are left out, a repeated header counts for its first column, and rows
 * without any value are passed over.
 */
export async function readImportFile(fileName: string, bytes: Uint8Array): Promise<ImportFileReading> {
  if (bytes.length === 0) return { kind: "empty" };
  if (!looksLikeSpreadsheet(fileName, bytes)) return { kind: "noSpreadsheet" };
  const library = await loadSpreadsheetLibrary();
  let table: ImportCell[][];
  try {
    const workbook = readWorkbook(library, fileName, bytes);
    const sheet = workbook.Sheets[workbook.SheetNames[0]];
    table = sheet === undefined ? [] : library.utils.sheet_to_json<ImportCell[]>(sheet, { header: 1, raw: true, blankrows: false });
  } catch (error) {
    return { kind: "unreadable", detail: error instanceof Error ? error.message : String(error) };
  }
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
  if (rows.length === 0) return { kind: "empty" };
  return { kind: "sheet", sheet: { headers: columns.map((column) => column.header), rows } };
}
