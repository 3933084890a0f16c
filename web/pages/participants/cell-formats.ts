import type { XmlReader } from "./xml-stream";
import { xmlText } from "./xml-text";

// The number formats Excel knows by number without writing them down, of
// those that show a date or a time; the others show a number as a number.
// The East Asian ones are read as the formats they fall back to elsewhere.
const builtInDateFormats: Record<number, string> = {
  14: "m/d/yy",
  15: "d-mmm-yy",
  16: "d-mmm",
  17: "mmm-yy",
  18: "h:mm AM/PM",
  19: "h:mm:ss AM/PM",
  20: "h:mm",
  21: "h:mm:ss",
  22: "m/d/yy h:mm",
  45: "mm:ss",
  46: "[h]:mm:ss",
  47: "mmss.0",
  56: '"上午/下午 "hh"時"mm"分"ss"秒 "',
  ...Object.fromEntries([27, 28, 29, 30, 31, 36, 50, 51, 52, 53, 54, 55, 57, 58, 71, 72].map((id) => [id, "m/d/yy"])),
  ...Object.fromEntries([32, 33, 34, 35, 77].map((id) => [id, "h:mm:ss"])),
  73: "d-mmm-yy",
  74: "d-mmm",
  75: "mmm-yy",
  76: "h:mm",
  78: "m/d/yy h:mm",
  79: "mm:ss",
  80: "[h]:mm:ss",
  81: "mmss.0",
};

// Google Sheets writes "d.m", which means the day, a point and the month.
const mendedFormats: Record<string, string> = { "d.m": "d\\.m" };

/** The number format of each cell format (style) of a workbook. */
export class CellFormats {
  // The number format's number of each cell format, in order.
  private numberFormats = new Int32Array(1024);
  private count = 0;
  private readonly written = new Map<number, string>();

  // A cell format of the General number format, until its own is read.
  addCellFormat() {
    if (this.count === this.numberFormats.length) {
      const larger = new Int32Array(this.count * 2);
      larger.set(this.numberFormats);
      this.numberFormats = larger;
    }
    this.numberFormats[this.count] = 0;
    this.count += 1;
  }

  setLastNumberFormat(id: number) {
    this.numberFormats[this.count - 1] = id;
  }

  addNumberFormat(id: number, code: string) {
    this.written.set(id, mendedFormats[code] ?? code);
  }

  /** The format code of a cell of that style, where it names one the import reads dates by. */
  formatOf(style: number): string | undefined {
    if (!(style >= 0 && style < this.count)) return undefined;
    const id = this.numberFormats[style];
    return this.written.get(id) ?? builtInDateFormats[id];
  }
}

const numberAttribute = (value: string) => {
  const number = Number.parseInt(value, 10);
  return Number.isNaN(number) ? 0 : number;
};

/** Reads a styles part's cell formats (`cellXfs`) and the number formats it writes down (`numFmts`). */
export function cellFormatsReader(formats: CellFormats): XmlReader {
  let inCellFormats = false;
  let inNumberFormats = false;
  let element = "";
  let written = { id: 0, code: "" };
  return {
    open(name) {
      element = name;
      if (name === "cellXfs") inCellFormats = true;
      else if (name === "numFmts") inNumberFormats = true;
      else if (name === "xf" && inCellFormats) formats.addCellFormat();
      else if (name === "numFmt" && inNumberFormats) written = { id: 0, code: "" };
    },
    attribute(name, value) {
      if (element === "xf" && inCellFormats && name === "numFmtId") formats.setLastNumberFormat(numberAttribute(value));
      else if (element === "numFmt" && inNumberFormats && name === "numFmtId") written.id = numberAttribute(value);
      else if (element === "numFmt" && inNumberFormats && name === "formatCode") written.code = xmlText(value);
    },
    close(name) {
      if (name === "cellXfs") inCellFormats = false;
      else if (name === "numFmts") inNumberFormats = false;
      else if (name === "numFmt" && inNumberFormats && written.id > 0) formats.addNumberFormat(written.id, written.code);
    },
  };
}
