import { BoundedText } from "./xml-text";
import type { XmlReader } from "./xml-stream";

/**
 * A cell of the sheet's XML as written, its texts spelled out. One record is
 * filled anew for each cell: an object per cell is what the reading must not
 * cost.
 */
export class WrittenCell {
  row = 0;
  column = 0;
  // The cell's type (`t`), and its style's number (`s`).
  type: string | undefined = undefined;
  style: number | undefined = undefined;
  // Its value (`v`) and its inline string (`is`); null where one went beyond the bound.
  value: string | null | undefined = undefined;
  inline: string | null | undefined = undefined;

  // Its reference (`r`), where it has one.
  reference: string | undefined = undefined;

  begin() {
    this.reference = undefined;
    this.type = undefined;
    this.style = undefined;
    this.value = undefined;
    this.inline = undefined;
  }

  // The cell's place: that of its reference, or the one after the cell before.
  place(rowNumber: number, column: number) {
    if (this.reference !== undefined) this.placeOf(this.reference);
    else {
      this.row = rowNumber - 1;
      this.column = column + 1;
    }
  }

  // A reference's place: its column's letters and its row's digits, from one on.
  private placeOf(reference: string) {
    let row = 0;
    let column = 0;
    for (let at = 0; at < reference.length; at += 1) {
      const code = reference.charCodeAt(at);
      if (code >= 48 && code <= 57) row = 10 * row + code - 48;
      else if (code >= 65 && code <= 90) column = 26 * column + code - 64;
    }
    this.row = row - 1;
    this.column = column - 1;
  }
}

/**
 * Reads the cells of a sheet part (`sheetData`) one by one and hands each to
 * `take` once its element has ended; nothing of a cell is kept after that. A
 * row or a cell without its place follows the one before it.
 */
export function sheetReader(take: (cell: WrittenCell) => void, most: number): XmlReader {
  const text = new BoundedText(most);
  const cell = new WrittenCell();
  let inData = false;
  let inCell = false;
  // The row's number from one, and the column of the cell before.
  let rowNumber = 0;
  let column = -1;
  let gathering: "value" | "inline" | null = null;
  let element = "";
  let inInline = false;
  let phonetic = 0;
  return {
    open(name) {
      element = name;
      if (name === "c" && inData) {
        cell.begin();
        inCell = true;
      } else if (name === "v" && inCell && !inInline) gathering = "value";
      else if (name === "row" && inData) {
        // A row without its number follows the one before.
        rowNumber += 1;
        column = -1;
      } else if (name === "sheetData") inData = true;
      else if (!inCell) return;
      else if (name === "is") inInline = true;
      else if (name === "rPh") phonetic += 1;
      else if (name === "t" && inInline && phonetic === 0) gathering = "inline";
    },
    attribute(name, value) {
      if (element === "c" && inCell) {
        if (name === "r") cell.reference = value;
        else if (name === "t") cell.type = value;
        else if (name === "s") cell.style = Number.parseInt(value, 10);
      } else if (element === "row" && name === "r" && inData) rowNumber = Number.parseInt(value, 10);
    },
    text(raw, literal) {
      if (gathering !== null) text.add(raw, literal);
    },
    close(name) {
      if (!inCell) {
        if (name === "sheetData") inData = false;
        return;
      }
      if (name === "v" && gathering === "value") {
        const value = text.take();
        cell.value = value === undefined ? null : value;
        gathering = null;
      } else if (name === "c") {
        cell.place(rowNumber, column);
        column = cell.column;
        take(cell);
        inCell = false;
        inInline = false;
        phonetic = 0;
      } else if (name === "t" && gathering === "inline") {
        const piece = text.take();
        cell.inline = piece === undefined || cell.inline === null ? null : (cell.inline ?? "") + piece;
        if (cell.inline !== null && cell.inline.length > most) cell.inline = null;
        gathering = null;
      } else if (name === "is") {
        inInline = false;
        if (cell.inline === undefined) cell.inline = "";
      } else if (name === "rPh") phonetic -= 1;
    },
  };
}
