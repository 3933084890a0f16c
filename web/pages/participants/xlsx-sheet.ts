import type { ImportCell } from "./import-rows";
import { ImportBoundExceeded, importBounds, megabytes } from "./import-bounds";
import { CellFormats, cellFormatsReader } from "./cell-formats";
import { shownNumber, type DateSetting } from "./dates-as-shown";
import { FilledCells, mendedText } from "./filled-cells";
import { partKey, partsOfWorkbook, workbookPart, workbookRelationships, type WorkbookParts } from "./first-sheet-parts";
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

const namedZone = /(?:Z|[+-]\d\d:?\d\d)$/i;
const timeAlone = /^\d\d:\d\d/;

// The day count of a date written as such (ISO 8601, read as UTC when it names
// no zone). A time written alone is that time of day 0 in either date system; a
// text that is no date holds no value, so no "NaN" reaches a participant.
function dayCount(written: string, date1904: boolean): number | undefined {
  const time = timeAlone.test(written);
  const dated = time ? `1970-01-01T${written}` : written;
  const milliseconds = Date.parse(namedZone.test(dated) || !dated.includes("T") ? dated : `${dated}Z`);
  if (Number.isNaN(milliseconds)) return undefined;
  const days = milliseconds / 86_400_000;
  if (time) return days;
  return date1904 ? days + 25_569 - 1_462 : days + 25_569;
}

function sharedString(strings: SharedStrings, written: string): string {
  const text = strings.at(Number.parseInt(written, 10));
  if (text === null) throw new ImportBoundExceeded("cellCharacters");
  if (text === undefined) throw new Error(`a cell names shared string ${written}, which the workbook lacks`);
  return text;
}

// What the values of a sheet are read with.
interface Reading {
  tables: Tables;
  date1904: boolean;
  // A number as its cell's format shows it: a date's as text.
  shown: (format: string | undefined, value: number) => ImportCell;
}

const formatOf = (cell: WrittenCell, { tables }: Reading) => (cell.style !== undefined ? tables.formats.formatOf(cell.style) : undefined);
const number = (value: string | undefined, cell: WrittenCell, reading: Reading) =>
  value === undefined || value === "" ? undefined : reading.shown(formatOf(cell, reading), Number.parseFloat(value));

// What a cell holds, by its type: a number (a date's text by its number
// format), text or a truth value. An error, a type of no value and a cell
// without a value (as one whose formula's value was not stored) hold none.
const valueByType: Record<string, (value: string | undefined, cell: WrittenCell, reading: Reading) => ImportCell> = {
  n: number,
  s: (value, _, { tables }) => (value === undefined || value === "" ? undefined : mendedText(sharedString(tables.strings, value))),
  str: (value) => mendedText(value ?? ""),
  inlineStr: (_, cell) => mendedText(cell.inline ?? ""),
  b: (value) => value === "1" || value === "true",
  d: (value, cell, reading) => {
    const days = value === undefined ? undefined : dayCount(value, reading.date1904);
    return days === undefined ? undefined : reading.shown(formatOf(cell, reading), days);
  },
};

function valueOf(cell: WrittenCell, reading: Reading): ImportCell {
  const { value, inline, type = "n" } = cell;
  if (value === null || inline === null) throw new ImportBoundExceeded("cellCharacters");
  return Object.hasOwn(valueByType, type) ? valueByType[type](value, cell, reading) : undefined;
}

/**
 * The first sheet of an .xlsx read as its part is unpacked, into the filled
 * cells; null when the package is no .xlsx (an .ods, an .xlsb). Every part
 * is first unpacked and counted within the bound, and the shared strings and
 * the styles are read before the sheet.
 */
export function readXlsxSheet(bytes: Uint8Array, library: SpreadsheetLibrary, language: DateSetting["language"]): FilledCells | null {
  // Each part's name as the package stores it, by its key.
  const stored = new Map<string, string>();
  const keep = (name: string) => {
    const key = partKey(name);
    stored.set(key, name);
    return key === workbookPart || key === workbookRelationships;
  };
  const kept = checkedZip(bytes, megabytes(importBounds.unpackedMegabytes), keep);
  const keys = partsOfWorkbook(Object.fromEntries(Object.entries(kept).map(([name, part]) => [partKey(name), part])));
  if (keys === null) return null;
  const sheet = stored.get(keys.sheet);
  if (sheet === undefined) throw new Error(`the workbook's first sheet ${keys.sheet} is missing`);
  const storedName = (key: string | undefined) => (key === undefined ? undefined : stored.get(key));
  const parts: WorkbookParts = { ...keys, sheet, strings: storedName(keys.strings), styles: storedName(keys.styles) };
  const setting = { date1904: parts.date1904, language };
  // Whether a format is a date's is asked once for each format.
  const dated = new Map<string, boolean>();
  const isDate = (format: string) => dated.get(format) ?? dated.set(format, library.SSF.is_date(format)).get(format)!;
  const reading: Reading = {
    tables: readTables(bytes, parts),
    date1904: parts.date1904,
    shown: (format, value) => (format !== undefined && isDate(format) ? shownNumber(library, format, value, setting) : value),
  };
  const cells = new FilledCells();
  // A place without a row or a column (a reference of letters alone) is none of the sheet's.
  const take = (cell: WrittenCell) => {
    if (cell.row >= 0 && cell.column >= 0) cells.add(cell.row, cell.column, valueOf(cell, reading));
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
