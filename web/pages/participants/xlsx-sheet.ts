import type { ImportCell } from "./import-rows";
import { ImportBoundExceeded, importBounds, megabytes } from "./import-bounds";
import { CellFormats, cellFormatsReader } from "./cell-formats";
import { shownNumber, type DateSetting } from "./dates-as-shown";
import { FilledCells, mendedText } from "./filled-cells";
import { partsOfWorkbook, workbookPart, workbookRelationships, type WorkbookParts } from "./first-sheet-parts";
import { SharedStrings, sharedStringsReader } from "./shared-strings";
import { sheetReader, type WrittenCell } from "./sheet-xml";
import type { SpreadsheetLibrary } from "./spreadsheet-file";
import { readXmlParts, type XmlReader } from "./xml-stream";
import { checkedZip } from "./zip-package";

// A text of more than twice the bound cannot come within it once its line
// breaks are mended, so the reading stops there.
const mostRead = 2 * importBounds.cellCharacters;

interface Tables {
  strings: SharedStrings;
  formats: CellFormats;
}

// The day count of a date written as such (ISO 8601, read as UTC when it names no zone).
function dayCount(written: string, date1904: boolean): number {
  const zoned = /(?:Z|[+-]\d\d:?\d\d)$/i.test(written) || !written.includes("T") ? written : `${written}Z`;
  const days = Date.parse(zoned) / 86_400_000 + 25_569;
  return date1904 ? days - 1_462 : days;
}

function sharedString(strings: SharedStrings, written: string): string {
  const text = strings.at(Number.parseInt(written, 10));
  if (text === null) throw new ImportBoundExceeded("cellCharacters");
  if (text === undefined) throw new Error(`a cell names shared string ${written}, which the workbook lacks`);
  return text;
}

const formatOf = (cell: WrittenCell, tables: Tables) => (cell.style !== undefined ? tables.formats.formatOf(cell.style) : undefined);

type ShowNumber = (format: string | undefined, value: number) => ImportCell;

// What a cell holds, by its type: a number (a date's text by its number
// format), text, a truth value, or nothing (an error, a type of no value, a
// cell without a value, as one whose formula's value was not stored).
function valueOf(cell: WrittenCell, tables: Tables, showNumber: ShowNumber, date1904: boolean): ImportCell {
  if (cell.value === null || cell.inline === null) throw new ImportBoundExceeded("cellCharacters");
  const { type, value } = cell;
  if (type === undefined || type === "n") return value === undefined || value === "" ? undefined : showNumber(formatOf(cell, tables), Number.parseFloat(value));
  if (type === "s") return value === undefined ? undefined : mendedText(sharedString(tables.strings, value));
  if (type === "str") return mendedText(value ?? "");
  if (type === "inlineStr") return mendedText(cell.inline ?? "");
  if (type === "b") return value === "1" || value === "true";
  if (type === "d") return value === undefined ? undefined : showNumber(formatOf(cell, tables), dayCount(value, date1904));
  return undefined;
}

/**
 * The first sheet of an .xlsx read as its part is unpacked, into the filled
 * cells; null when the package is no .xlsx (an .ods, an .xlsb). Every part
 * is first unpacked and counted within the bound, and the shared strings and
 * the styles are read before the sheet.
 */
export function readXlsxSheet(bytes: Uint8Array, library: SpreadsheetLibrary, language: DateSetting["language"]): FilledCells | null {
  const present = new Set<string>();
  const keep = (name: string) => present.add(name) && (name === workbookPart || name === workbookRelationships);
  const parts = partsOfWorkbook(checkedZip(bytes, megabytes(importBounds.unpackedMegabytes), keep));
  if (parts === null) return null;
  if (!present.has(parts.sheet)) throw new Error(`the workbook's first sheet ${parts.sheet} is missing`);
  const tables = readTables(bytes, parts);
  const setting = { date1904: parts.date1904, language };
  const formatCache = new Map<string, boolean>();
  const showNumber: ShowNumber = (format, value) => {
    if (format === undefined) return value;
    // Whether a format is a date's is asked once for each format.
    let dated = formatCache.get(format);
    if (dated === undefined) formatCache.set(format, (dated = library.SSF.is_date(format)));
    return dated ? shownNumber(library, format, value, setting) : value;
  };
  const cells = new FilledCells();
  // A place without a row or a column (a reference of letters alone) is none of the sheet's.
  const take = (cell: WrittenCell) => {
    if (cell.row >= 0 && cell.column >= 0) cells.add(cell.row, cell.column, valueOf(cell, tables, showNumber, parts.date1904));
  };
  readXmlParts(bytes, { [parts.sheet]: sheetReader(take, mostRead) });
  return cells;
}

function readTables(bytes: Uint8Array, parts: WorkbookParts): Tables {
  const tables = { strings: new SharedStrings(), formats: new CellFormats() };
  const readers: Record<string, XmlReader> = {};
  if (parts.strings !== undefined) readers[parts.strings] = sharedStringsReader(tables.strings, mostRead);
  if (parts.styles !== undefined) readers[parts.styles] = cellFormatsReader(tables.formats);
  readXmlParts(bytes, readers);
  tables.strings.finish();
  return tables;
}
