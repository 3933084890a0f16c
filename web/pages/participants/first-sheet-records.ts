// The workbook stream of an .xls (BIFF8) holds one table of strings for all
// its sheets, and the reader takes in the whole of it, and every sheet,
// whatever the first sheet uses: a table of half a million strings of which the
// sheet uses four took the page past a gigabyte. Before it reads the stream,
// the stream is rebuilt with the strings the first sheet's cells use, in their
// order, and those cells renumbered; every other sheet stays as an empty sheet
// of its name, and each sheet's place in the workbook's list is moved to where
// it now starts. What the reader gives of the first sheet is what it gives of
// the whole stream, as it reads both.

const recordType = {
  bof: 0x0809,
  eof: 0x000a,
  filePass: 0x002f,
  boundSheet: 0x0085,
  sst: 0x00fc,
  extSst: 0x00ff,
  labelSst: 0x00fd,
  continue: 0x003c,
} as const;

// The records the reader reads as the rest of the one before them, and the
// bytes at the start of each that it passes over.
const continuations = new Map([
  [0x003c, 0],
  [0x043c, 0],
  [0x0812, 4],
  [0x0875, 12],
  [0x087f, 12],
]);

const biff8 = 0x0600;
// The most bytes a record holds.
const recordCapacity = 8224;

interface BiffRecord {
  type: number;
  // Where the record's header starts, and where its data starts and ends.
  at: number;
  data: number;
  end: number;
}

class OddStream extends Error {}

function* recordsOf(view: DataView, from: number): Generator<BiffRecord> {
  for (let at = from; at + 4 <= view.byteLength; ) {
    const end = at + 4 + view.getUint16(at + 2, true);
    if (end > view.byteLength) throw new OddStream("a record of the workbook stream runs past its end");
    yield { type: view.getUint16(at, true), at, data: at + 4, end };
    at = end;
  }
}

/** A run of records from a beginning-of-file record to its end-of-file record, with those it encloses. */
interface Substream {
  start: number;
  end: number;
  records: BiffRecord[];
}

interface Layout {
  globals: Substream;
  sheets: Substream[];
  encrypted: boolean;
}

// The reader reads substreams one after the other and stops at the first
// record between them that begins none (padding, a record of type 0).
function layoutOf(view: DataView): Layout {
  const substreams: Substream[] = [];
  let current: Substream | null = null;
  let depth = 0;
  let encrypted = false;
  for (const record of recordsOf(view, 0)) {
    if (current === null) {
      if (record.type !== recordType.bof) break;
      current = { start: record.at, end: record.end, records: [] };
    }
    current.records.push(record);
    current.end = record.end;
    if (record.type === recordType.filePass) encrypted = true;
    if (record.type === recordType.bof) depth += 1;
    if (record.type === recordType.eof) depth -= 1;
    if (depth === 0) {
      substreams.push(current);
      current = null;
    }
  }
  if (current !== null) substreams.push(current);
  const [globals, ...sheets] = substreams;
  return { globals, sheets, encrypted };
}

// A sheet's name as the reader takes it: an empty one is "Sheet1".
function sheetName(bytes: Uint8Array, view: DataView, record: BiffRecord): string {
  if (record.end - record.data < 8) throw new OddStream("a sheet's entry of the workbook is cut off");
  const length = view.getUint8(record.data + 6);
  const wide = (view.getUint8(record.data + 7) & 0x01) !== 0;
  const start = record.data + 8;
  const name = wide
    ? new TextDecoder("utf-16le").decode(bytes.subarray(start, Math.min(record.end, start + 2 * length)))
    : String.fromCharCode(...bytes.subarray(start, Math.min(record.end, start + length)));
  return name === "" ? "Sheet1" : name;
}

// The bytes of a record and of the records it continues in, as one text
// that knows where each piece began: where a string's characters go on in a
// new piece, the piece begins with a byte that tells their width.
class Pieces {
  private piece = 0;
  private at: number;

  constructor(
    private readonly view: DataView,
    private readonly ranges: [number, number][],
  ) {
    this.at = ranges[0][0];
  }

  atEnd() {
    this.skipEmptyPieces();
    return this.piece === this.ranges.length;
  }

  private skipEmptyPieces() {
    while (this.piece < this.ranges.length && this.at >= this.ranges[this.piece][1]) {
      this.piece += 1;
      if (this.piece < this.ranges.length) this.at = this.ranges[this.piece][0];
    }
  }

  private atPieceStart() {
    return this.piece > 0 && this.at === this.ranges[this.piece][0];
  }

  byte(): number {
    this.skipEmptyPieces();
    if (this.piece === this.ranges.length) throw new OddStream("the workbook's strings run past their table");
    const value = this.view.getUint8(this.at);
    this.at += 1;
    return value;
  }

  number(size: 2 | 4): number {
    let value = 0;
    for (let place = 0; place < size; place += 1) value += this.byte() * 2 ** (8 * place);
    return value;
  }

  skip(count: number) {
    for (let left = count; left > 0; ) {
      this.skipEmptyPieces();
      if (this.piece === this.ranges.length) throw new OddStream("the workbook's strings run past their table");
      const step = Math.min(left, this.ranges[this.piece][1] - this.at);
      this.at += step;
      left -= step;
    }
  }

  /** `count` characters, `width` bytes each until a new piece says otherwise; their UTF-16 units when `keep`. */
  characters(count: number, width: number, keep: boolean): Uint16Array {
    const units = new Uint16Array(keep ? count : 0);
    let size = width;
    for (let index = 0; index < count; index += 1) {
      this.skipEmptyPieces();
      if (this.atPieceStart()) size = this.byte() === 0 ? 1 : 2;
      const unit = size === 1 ? this.byte() : this.number(2);
      if (keep) units[index] = unit;
    }
    return units;
  }
}

// Each entry is a length, a byte of flags (wide characters, rich text
// runs, phonetic text), the counts of those runs and bytes, the characters,
// and then the runs and the phonetic bytes, which the import reads not.
function readString(pieces: Pieces, keep: boolean): Uint16Array {
  const length = pieces.number(2);
  const flags = pieces.byte();
  const runs = flags & 0x08 ? pieces.number(2) : 0;
  const phonetic = flags & 0x04 ? pieces.number(4) : 0;
  const text = pieces.characters(length, 1 + (flags & 0x01), keep);
  pieces.skip(4 * runs + phonetic);
  return text;
}

// The strings of the table at `used`, by their number there, in order. A
// number past the table's strings is a damaged file, as for the reader.
function usedStrings(view: DataView, table: BiffRecord[], used: number[]): Map<number, Uint16Array> {
  const [head, ...rest] = table;
  const pieces = new Pieces(view, [[head.data, head.end], ...rest.map(({ data, end, type }): [number, number] => [data + continuations.get(type)!, end])]);
  pieces.skip(4);
  const unique = pieces.number(4);
  const strings = new Map<number, Uint16Array>();
  const last = used.at(-1) ?? -1;
  const wanted = new Set(used);
  for (let index = 0; index <= last; index += 1) {
    if (index >= unique || pieces.atEnd()) throw new OddStream(`a cell names string ${last} of ${index}`);
    const text = readString(pieces, wanted.has(index));
    if (wanted.has(index)) strings.set(index, text);
  }
  return strings;
}

/** Records as bytes: each a type, its length and its data. */
class RecordWriter {
  private readonly chunks: Uint8Array[] = [];
  size = 0;

  push(bytes: Uint8Array) {
    this.chunks.push(bytes);
    this.size += bytes.length;
  }

  record(type: number, data: Uint8Array) {
    const header = new Uint8Array(4);
    new DataView(header.buffer).setUint16(0, type, true);
    new DataView(header.buffer).setUint16(2, data.length, true);
    this.push(header);
    this.push(data);
  }

  bytes(): Uint8Array {
    const out = new Uint8Array(this.size);
    let at = 0;
    for (const chunk of this.chunks) {
      out.set(chunk, at);
      at += chunk.length;
    }
    return out;
  }
}

// The table of the kept strings, in UTF-16 and without runs or phonetic text,
// in records of at most the capacity: a string's characters that do not fit
// go on in the next record after a byte that says they are wide.
function writeStringTable(writer: RecordWriter, strings: Uint16Array[], references: number) {
  const records: number[][] = [[]];
  let current = records[0];
  const room = () => recordCapacity - current.length;
  const next = () => {
    current = [];
    records.push(current);
    return current;
  };
  const pushNumber = (value: number, size: number) => {
    for (let place = 0; place < size; place += 1) current.push(Math.floor(value / 2 ** (8 * place)) & 0xff);
  };
  pushNumber(references, 4);
  pushNumber(strings.length, 4);
  for (const units of strings) {
    if (room() < 5) next();
    pushNumber(units.length, 2);
    current.push(0x01);
    for (const unit of units) {
      if (room() < 2) next().push(0x01);
      pushNumber(unit, 2);
    }
  }
  records.forEach((data, index) => writer.record(index === 0 ? recordType.sst : recordType.continue, Uint8Array.from(data)));
}

// A sheet the import reads not is kept as its first and last record: the
// workbook's entries for it and the names that point into it stay sound.
const emptied = (sheet: Substream) => [sheet.records[0], ...sheet.records.slice(1).slice(-1).filter((record) => record.type === recordType.eof)];

// The table of strings and the records it goes on in; a workbook holds one,
// among its global records.
function stringTable(globals: Substream, sheets: Substream[]): BiffRecord[] {
  const at = globals.records.flatMap((record, index) => (record.type === recordType.sst ? [index] : []));
  const elsewhere = sheets.some((sheet) => sheet.records.some((record) => record.type === recordType.sst));
  if (at.length > 1 || elsewhere) throw new OddStream("the workbook holds more than one table of strings");
  if (at.length === 0) return [];
  const end = globals.records.findIndex((record, index) => index > at[0] && !continuations.has(record.type));
  return globals.records.slice(at[0], end < 0 ? undefined : end);
}

/**
 * The workbook stream cut to what the reader needs of its first sheet, or
 * the stream as it is when it is no BIFF8 workbook, or an encrypted one,
 * whose records are not to be read before the reader has the password.
 * Throws where the stream is too odd to tell its first sheet: such a
 * stream is damaged.
 */
export function streamForFirstSheet(bytes: Uint8Array): Uint8Array {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.length < 6 || view.getUint16(0, true) !== recordType.bof || view.getUint16(4, true) !== biff8) return bytes;
  const { globals, sheets, encrypted } = layoutOf(view);
  if (encrypted) return bytes;

  // The reader lists the sheets by where they start; of entries for one place the last one counts.
  const names = new Map<number, string>();
  let first = Infinity;
  for (const record of globals.records) {
    if (record.type !== recordType.boundSheet) continue;
    const start = view.getUint32(record.data, true);
    names.set(start, sheetName(bytes, view, record));
    first = Math.min(first, start);
  }
  if (names.size === 0) throw new OddStream("the workbook lists no sheet");
  const starts = new Set(sheets.map((sheet) => sheet.start));
  for (const start of names.keys()) if (!starts.has(start)) throw new OddStream(`no sheet starts at byte ${start}, where the workbook says`);
  // A later sheet of the same name takes the place of the first.
  const read = new Set(sheets.filter((sheet) => names.get(sheet.start) === names.get(first)));
  const kept = [globals, ...sheets].map((sheet) => (sheet === globals || read.has(sheet) ? sheet.records : emptied(sheet)));

  const references = kept.flat().filter((record) => record.type === recordType.labelSst);
  if (references.some((record) => record.end - record.data < 10)) throw new OddStream("a cell of the first sheet is cut off");
  const used = [...new Set(references.map((record) => view.getUint32(record.data + 6, true)))].sort((a, b) => a - b);
  const table = stringTable(globals, sheets);
  if (table.length === 0 && used.length > 0) throw new OddStream("the first sheet names strings of a workbook that holds none");
  const strings = table.length > 0 ? usedStrings(view, table, used) : new Map<number, Uint16Array>();
  const renumbered = new Map(used.map((index, place) => [index, place]));

  const writer = new RecordWriter();
  const tableRecords = new Set(table);
  const sheetEntries: number[] = [];
  const moved = new Map<number, number>();
  kept.forEach((records, index) => {
    if (index > 0) moved.set(sheets[index - 1].start, writer.size);
    for (const record of records) {
      if (record === table[0]) writeStringTable(writer, used.map((string) => strings.get(string)!), references.length);
      if (record.type === recordType.extSst || tableRecords.has(record)) continue;
      if (record.type === recordType.boundSheet) sheetEntries.push(writer.size + 4);
      const copy = bytes.slice(record.at, record.end);
      if (record.type === recordType.labelSst) new DataView(copy.buffer).setUint32(10, renumbered.get(view.getUint32(record.data + 6, true))!, true);
      writer.push(copy);
    }
  });
  const out = writer.bytes();
  const outView = new DataView(out.buffer);
  for (const entry of sheetEntries) outView.setUint32(entry, moved.get(outView.getUint32(entry, true))!, true);
  return out;
}
