import type { Language } from "@/shell/i18n";
import type { ImportCell, ImportRow } from "./import-rows";
import { isZip, spellOutAstralReferences, withAstralCharacters } from "./character-references";
import { showDates } from "./dates-as-shown";
import { loadSpreadsheetLibrary, type SpreadsheetLibrary } from "./spreadsheet-file";

export interface ImportSheet {
  headers: string[];
  rows: ImportRow[];
}

/** Why the reader gave up on a file, where the program knows it; otherwise the reader's own words stand. */
export type UnreadableReason = "damaged" | "encrypted";

/** What reading a file gave: its first sheet, or why it holds nothing to import. */
export type ImportFileReading =
  | { kind: "sheet"; sheet: ImportSheet }
  | { kind: "empty" }
  | { kind: "noSpreadsheet" }
  | { kind: "unreadable"; reason?: UnreadableReason; detail: string };

const holdsValue = (cell: ImportCell) => cell !== undefined && cell !== null && cell !== "";

// Windows-1252 is Latin-1 but for 0x80 to 0x9F. Some engines' decoders (Node's
// among them) treat the two as one and turn "€" or "Š" into control characters,
// so those 32 places are spelled out; the five unused ones keep their byte value.
const windows1252High =
  "\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F" +
  "\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178";

function decodeWindows1252(bytes: Uint8Array): string {
  const units = Uint16Array.from(bytes, (byte) => (byte >= 0x80 && byte < 0xa0 ? windows1252High.charCodeAt(byte - 0x80) : byte));
  const pieces: string[] = [];
  // In pieces, as a call takes only so many arguments.
  for (let start = 0; start < units.length; start += 0x2000) pieces.push(String.fromCharCode(...units.subarray(start, start + 0x2000)));
  return pieces.join("");
}

// LibreOffice's "Unicode" text is UTF-16 with its byte-order mark.
function utf16Encoding(bytes: Uint8Array): "utf-16le" | "utf-16be" | null {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return "utf-16le";
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return "utf-16be";
  return null;
}

// Spreadsheet programs save text files as UTF-8, UTF-16 told by its mark or, on
// Windows, in the ANSI code page.
function decodeText(bytes: Uint8Array): string {
  const utf16 = utf16Encoding(bytes);
  if (utf16 !== null) return new TextDecoder(utf16).decode(bytes);
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return decodeWindows1252(bytes);
  }
}

const isCompoundFile = (bytes: Uint8Array) =>
  bytes[0] === 0xd0 && bytes[1] === 0xcf && bytes[2] === 0x11 && bytes[3] === 0xe0;
const isBiff = (bytes: Uint8Array) => bytes[0] === 0x09 && [0x00, 0x02, 0x04, 0x08].includes(bytes[1]);

/**
 * How the bytes are to be read, whatever the file's name says: a zip package
 * (.xlsx, .ods), a compound file (.xls, or an encrypted .xlsx) or an old
 * binary sheet is a workbook; text, which holds no NUL byte unless it is
 * UTF-16, is a text table. The reader would take anything else for text too,
 * so a picture or a PDF would show as rows of garbage.
 */
function fileKind(bytes: Uint8Array): "workbook" | "text" | null {
  if (isZip(bytes) || isCompoundFile(bytes) || isBiff(bytes)) return "workbook";
  if (utf16Encoding(bytes) !== null || !bytes.includes(0)) return "text";
  return null;
}

// Workbooks of Excel 95 and before store text in the code page they name; the
// reader decodes it only with its code page tables, which are large and loaded
// for such files alone.
async function withCodePages(library: SpreadsheetLibrary, bytes: Uint8Array) {
  if (isCompoundFile(bytes) || isBiff(bytes)) library.set_cptable(await import("@e965/xlsx/dist/cpexcel.full.mjs"));
}

// A text table has no cell types, so the reader's guessing is turned off (raw):
// group "05", "1,5", club "12:30" and surname "FALSE" stay the text they are.
// Markup (an XML or HTML workbook) and workbooks keep the types their cells
// were stored with; their number formats come along for the dates.
function readWorkbook(library: SpreadsheetLibrary, bytes: Uint8Array, kind: "workbook" | "text") {
  if (kind === "workbook") return library.read(withAstralCharacters(library, bytes), { type: "array", cellNF: true });
  const text = decodeText(bytes);
  if (text.trimStart().startsWith("<")) return library.read(spellOutAstralReferences(text), { type: "string", cellNF: true });
  return library.read(text, { type: "string", raw: true });
}

const reasons: [RegExp, UnreadableReason][] = [
  [/password|encrypt/i, "encrypted"],
  [/zip|compressed size|cfb|cannot find|inconsistent|fat boundary|header signature/i, "damaged"],
];

function unreadable(error: unknown): ImportFileReading {
  const detail = error instanceof Error ? error.message : String(error);
  const reason = reasons.find(([pattern]) => pattern.test(detail))?.[1];
  return reason === undefined ? { kind: "unreadable", detail } : { kind: "unreadable", reason, detail };
}

// A line break is stored as one line feed, as workbooks give it; a text table
// written on Windows has a carriage return before it.
const withLineFeeds = (cell: ImportCell) => (typeof cell === "string" ? cell.replace(/\r\n?/g, "\n") : cell);

/**
 * The first sheet as rows keyed by the header row. Columns without a header
 * are left out, a repeated header counts for its first column, and rows
 * without any value are passed over. Dates read as a PC of the interface's
 * `language` shows them.
 */
export async function readImportFile(bytes: Uint8Array, language: Language): Promise<ImportFileReading> {
  if (bytes.length === 0) return { kind: "empty" };
  const kind = fileKind(bytes);
  if (kind === null) return { kind: "noSpreadsheet" };
  const library = await loadSpreadsheetLibrary();
  let table: ImportCell[][];
  try {
    await withCodePages(library, bytes);
    const workbook = readWorkbook(library, bytes, kind);
    const sheet = workbook.Sheets[workbook.SheetNames[0]];
    const date1904 = workbook.Workbook?.WBProps?.date1904 === true;
    if (sheet !== undefined) showDates(library, sheet, { date1904, language });
    table = sheet === undefined ? [] : library.utils.sheet_to_json<ImportCell[]>(sheet, { header: 1, raw: true, blankrows: false });
  } catch (error) {
    return unreadable(error);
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
    for (const { index, header } of columns) if (holdsValue(cells[index])) row[header] = withLineFeeds(cells[index]);
    if (Object.keys(row).length > 0) rows.push(row);
  }
  if (rows.length === 0) return { kind: "empty" };
  return { kind: "sheet", sheet: { headers: columns.map((column) => column.header), rows } };
}
