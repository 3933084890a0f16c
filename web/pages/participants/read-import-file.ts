import type { Language } from "@/shell/i18n";
import type { ImportCell, ImportRow } from "./import-rows";
import { isZip, spellOutAstralReferences } from "./character-references";
import { showDates } from "./dates-as-shown";
import { FilledCells, mendedText, sheetRows } from "./filled-cells";
import { ImportBoundExceeded, importBounds, type ImportBound } from "./import-bounds";
import { compoundFileStream } from "./compound-file";
import { streamForFirstSheet } from "./first-sheet-records";
import { packageForReader } from "./package-for-reader";
import { sheetCells } from "./sheet-cells";
import { loadSpreadsheetLibrary, type SpreadsheetLibrary } from "./spreadsheet-file";
import { readXlsxSheet } from "./xlsx-sheet";

type Sheet = ReturnType<SpreadsheetLibrary["read"]>["Sheets"][string];

export interface ImportSheet {
  headers: string[];
  rows: ImportRow[];
}

/** Why the reader gave up on a file: it is damaged, locked, or goes beyond a bound of the import. */
export type UnreadableReason = "damaged" | "encrypted" | ImportBound;

/** What reading a file gave: its first sheet, or why it holds nothing to import. */
export type ImportFileReading =
  | { kind: "sheet"; sheet: ImportSheet }
  | { kind: "empty" }
  | { kind: "noSpreadsheet" }
  | { kind: "unreadable"; reason: UnreadableReason; detail: string };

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

// How many bytes of a text without a mark tell UTF-16 from the others.
const utf16Sample = 4096;

// Control characters that no text table holds.
const noTextCharacter = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/;

// UTF-16 without a mark, as the spreadsheet programs tell it: its zero bytes
// (the high bytes of Latin letters, digits and separators) stand at one side
// of each pair only, and read so it is text without controls.
function unmarkedUtf16(bytes: Uint8Array): "utf-16le" | "utf-16be" | null {
  const sample = bytes.subarray(0, Math.min(bytes.length, utf16Sample) & ~1);
  let even = 0;
  let odd = 0;
  for (let at = 0; at < sample.length; at += 2) {
    if (sample[at] === 0) even += 1;
    if (sample[at + 1] === 0) odd += 1;
  }
  const pairs = sample.length / 2;
  const encoding = odd >= pairs / 4 && even * 16 <= odd ? "utf-16le" : even >= pairs / 4 && odd * 16 <= even ? "utf-16be" : null;
  if (encoding === null || noTextCharacter.test(new TextDecoder(encoding).decode(sample))) return null;
  return encoding;
}

// LibreOffice's "Unicode" text is UTF-16 with its byte-order mark; other
// programs write it without one.
function utf16Encoding(bytes: Uint8Array): "utf-16le" | "utf-16be" | null {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return "utf-16le";
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return "utf-16be";
  return unmarkedUtf16(bytes);
}

const utf8 = new TextDecoder("utf-8", { fatal: true });

// Lead bytes of UTF-8 sequences: first and last lead, length of the sequence,
// and the range of its second byte (narrower after E0, ED, F0 and F4, which
// would otherwise spell surrogates, numbers beyond Unicode or overlong forms).
const utf8Leads: [number, number, number, number, number][] = [
  [0xc2, 0xdf, 2, 0x80, 0xbf],
  [0xe0, 0xe0, 3, 0xa0, 0xbf],
  [0xe1, 0xec, 3, 0x80, 0xbf],
  [0xed, 0xed, 3, 0x80, 0x9f],
  [0xee, 0xef, 3, 0x80, 0xbf],
  [0xf0, 0xf0, 4, 0x90, 0xbf],
  [0xf1, 0xf3, 4, 0x80, 0xbf],
  [0xf4, 0xf4, 4, 0x80, 0x8f],
];

/** The length of the UTF-8 sequence that starts at `at`, or 0 when none does. */
function utf8SequenceLength(bytes: Uint8Array, at: number): number {
  const lead = bytes[at];
  if (lead < 0x80) return 1;
  const form = utf8Leads.find(([first, last]) => lead >= first && lead <= last);
  if (form === undefined) return 0;
  const [, , length, low, high] = form;
  if (at + length > bytes.length || bytes[at + 1] < low || bytes[at + 1] > high) return 0;
  for (let next = at + 2; next < at + length; next += 1) if ((bytes[next] & 0xc0) !== 0x80) return 0;
  return length;
}

// A file merged from a UTF-8 one and one in the ANSI code page holds both: the
// UTF-8 sequences are read as such, and every byte that belongs to none as
// Windows-1252. That gives a file saved in the code page alone its letters
// too, and for the usual stray byte (a "ü" of the other file) the letter that
// was meant, where U+FFFD would lose it.
function decodeUtf8OrWindows1252(bytes: Uint8Array): string {
  const pieces: string[] = [];
  let run = 0;
  let at = 0;
  while (at < bytes.length) {
    const length = utf8SequenceLength(bytes, at);
    if (length > 0) {
      at += length;
      continue;
    }
    pieces.push(utf8.decode(bytes.subarray(run, at)), decodeWindows1252(bytes.subarray(at, at + 1)));
    at += 1;
    run = at;
  }
  pieces.push(utf8.decode(bytes.subarray(run)));
  return pieces.join("");
}

// Spreadsheet programs save text files as UTF-8, UTF-16 told by its mark or, on
// Windows, in the ANSI code page.
function decodeText(bytes: Uint8Array): string {
  const utf16 = utf16Encoding(bytes);
  if (utf16 !== null) return new TextDecoder(utf16).decode(bytes);
  try {
    return utf8.decode(bytes);
  } catch {
    return decodeUtf8OrWindows1252(bytes);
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

// Of a compound file (.xls) the import needs the workbook stream alone. Its
// other streams hold the document's properties, whose reading runs out of
// memory on some damaged files; the reader takes the bare stream as well. A
// compound file without such a stream (an encrypted .xlsx) goes to the reader
// whole, which says what it is. The stream is cut to what its first sheet
// uses, as is a bare one.
function workbookStream(bytes: Uint8Array): Uint8Array {
  if (isBiff(bytes)) return streamForFirstSheet(bytes);
  if (!isCompoundFile(bytes)) return bytes;
  const records = compoundFileStream(bytes, ["Workbook", "Book"]);
  if (records === null || records.length === 0) return bytes;
  checkRecords(records);
  return streamForFirstSheet(records);
}

const endOfFile = 0x000a;

// The workbook stream is a chain of records, each a type and a length. The
// reader stops without a word where the chain breaks (a record of type 0, a
// record running past the end) and gives the sheets read so far, or none: a
// damaged file would be called empty. After the last end-of-file record only
// padding follows.
function checkRecords(records: Uint8Array) {
  const view = new DataView(records.buffer, records.byteOffset, records.byteLength);
  let last = -1;
  let at = 0;
  while (at + 4 <= records.length) {
    const type = view.getUint16(at, true);
    if (type === 0 && last === endOfFile) return;
    if (type === 0) throw new Error(`the workbook stream breaks off at byte ${at}`);
    at += 4 + view.getUint16(at + 2, true);
    last = type;
  }
  if (at > records.length || last !== endOfFile) throw new Error("the workbook stream is cut off");
}

// The openings of a workbook saved as markup: an XML workbook, or an HTML
// page with its table. A text table whose first cell begins with "<" ("<Nr>")
// is no markup, as the spreadsheet programs read it.
const markupOpening = /^\s*<(?:\?xml|!doctype|!--|html|head|body|meta|style|table|workbook|ss:workbook)[\s>/]/i;

// The reader takes every text that begins with "<" for markup; a text table
// that does is given to it with that one character held by a noncharacter,
// which no text of a participant holds, and given back in the first cell.
const heldOpening = "\uFDD0";

function readTextTable(library: SpreadsheetLibrary, text: string, sheetRows: number) {
  const opening = text.search(/\S/);
  const held = opening >= 0 && text[opening] === "<";
  const workbook = library.read(held ? `${text.slice(0, opening)}${heldOpening}${text.slice(opening + 1)}` : text, {
    type: "string",
    raw: true,
    dense: true,
    sheetRows,
  });
  const sheet = held ? workbook.Sheets[workbook.SheetNames[0]] : undefined;
  const first = sheet && sheetCells(sheet).next().value?.cell;
  if (first && typeof first.v === "string") first.v = first.v.replace(heldOpening, "<");
  return workbook;
}

// A text table has no cell types, so the reader's guessing is turned off (raw):
// group "05", "1,5", club "12:30" and surname "FALSE" stay the text they are.
// Markup (an XML or HTML workbook) and workbooks keep the types their cells
// were stored with; their number formats come along for the dates. The range a
// workbook claims for its sheet (nodim) is not believed: one claiming the whole
// sheet would have every empty cell of it walked. The reader stops one row
// past the bound, which tells a sheet that goes beyond it.
function readWorkbook(library: SpreadsheetLibrary, bytes: Uint8Array, kind: "workbook" | "text") {
  const typed = { cellNF: true, nodim: true, dense: true, sheetRows: importBounds.rows + 1 } as const;
  // Of a workbook only the first sheet is read.
  if (kind === "workbook") return library.read(packageForReader(workbookStream(bytes)), { type: "array", sheets: 0, ...typed });
  const text = decodeText(bytes);
  if (markupOpening.test(text)) return library.read(spellOutAstralReferences(text), { type: "string", ...typed });
  return readTextTable(library, text, typed.sheetRows);
}

/** A reading the reader broke off. Its words go to the console; the dialog says what it means in its own. */
function unreadable(error: unknown): ImportFileReading {
  const detail = error instanceof Error ? error.message : String(error);
  if (error instanceof ImportBoundExceeded) return { kind: "unreadable", reason: error.bound, detail };
  return { kind: "unreadable", reason: /password|encrypt/i.test(detail) ? "encrypted" : "damaged", detail };
}

// A cell's value as the rows give it: text, number or truth value; an error
// cell holds none.
function cellValue(cell: Sheet[string]): ImportCell {
  if (cell.t === "s") return mendedText(String(cell.v));
  if (cell.t === "n" || cell.t === "b") return cell.v as number | boolean;
  return undefined;
}

// The cells of a sheet the library read, from the cells themselves: the
// sheet's range may span millions of empty cells.
function filledCells(sheet: Sheet): FilledCells {
  const cells = new FilledCells();
  for (const { r, c, cell } of sheetCells(sheet)) cells.add(r, c, cellValue(cell));
  return cells;
}

// Every file but an .xlsx, whose first sheet is read as it is unpacked, is
// read by the library.
async function libraryCells(library: SpreadsheetLibrary, bytes: Uint8Array, kind: "workbook" | "text", language: Language): Promise<FilledCells> {
  await withCodePages(library, bytes);
  const workbook = readWorkbook(library, bytes, kind);
  const sheet = workbook.Sheets[workbook.SheetNames[0]];
  if (sheet === undefined) throw new Error("the workbook holds no sheet");
  showDates(library, sheet, { date1904: workbook.Workbook?.WBProps?.date1904 === true, language });
  return filledCells(sheet);
}

/**
 * The first sheet's rows. Dates read as a PC of the interface's `language`
 * shows them. A workbook without a sheet is damaged, not empty.
 */
export async function readImportFile(bytes: Uint8Array, language: Language): Promise<ImportFileReading> {
  if (bytes.length === 0) return { kind: "empty" };
  const kind = fileKind(bytes);
  if (kind === null) return { kind: "noSpreadsheet" };
  const library = await loadSpreadsheetLibrary();
  try {
    const streamed = isZip(bytes) ? readXlsxSheet(bytes, library, language) : null;
    return sheetRows(streamed ?? (await libraryCells(library, bytes, kind, language)));
  } catch (error) {
    return unreadable(error);
  }
}
