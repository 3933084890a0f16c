import { BoundedText } from "./xml-text";
import type { XmlReader } from "./xml-stream";

// Strings are kept joined in blocks of this many, with where each ends: a
// table of millions of short strings costs its letters and four bytes each,
// where a string object each would cost tens of bytes more.
const blockStrings = 4096;

/** The workbook's shared strings, by number. */
export class SharedStrings {
  private blocks: string[] = [];
  private current: string[] = [];
  private currentLength = 0;
  private ends: Uint32Array = new Uint32Array(blockStrings);
  private count = 0;
  // Strings beyond the bound of a cell, kept as their number alone.
  private readonly tooLong = new Set<number>();

  add(text: string | undefined) {
    if (text === undefined) this.tooLong.add(this.count);
    this.currentLength += text?.length ?? 0;
    this.current.push(text ?? "");
    if (this.count === this.ends.length) this.ends = grown(this.ends);
    this.ends[this.count] = this.currentLength;
    this.count += 1;
    if (this.count % blockStrings === 0) this.closeBlock();
  }

  private closeBlock() {
    this.blocks.push(this.current.join(""));
    this.current = [];
    this.currentLength = 0;
  }

  /** Ends the table once its part has been read. */
  finish() {
    if (this.current.length > 0) this.closeBlock();
  }

  /** The string of that number: undefined when the table has none, null when it is too long for a cell. */
  at(index: number): string | null | undefined {
    if (!(index >= 0 && index < this.count)) return undefined;
    if (this.tooLong.has(index)) return null;
    const block = Math.floor(index / blockStrings);
    const start = index % blockStrings === 0 ? 0 : this.ends[index - 1];
    return this.blocks[block].slice(start, this.ends[index]);
  }
}

function grown(array: Uint32Array): Uint32Array {
  const larger = new Uint32Array(array.length * 2);
  larger.set(array);
  return larger;
}

/**
 * Reads a shared-strings part into the table: each item's text is that of
 * its `t` elements, those of rich-text runs joined, without the phonetic
 * runs (`rPh`) that spell out how East Asian text reads.
 */
export function sharedStringsReader(table: SharedStrings, most: number): XmlReader {
  const text = new BoundedText(most);
  let inItem = false;
  let inText = false;
  let phonetic = 0;
  return {
    open(name) {
      if (name === "si") inItem = true;
      else if (name === "rPh") phonetic += 1;
      else if (name === "t") inText = inItem && phonetic === 0;
    },
    text(raw, literal) {
      if (inText) text.add(raw, literal);
    },
    close(name) {
      if (name === "t") inText = false;
      else if (name === "rPh") phonetic -= 1;
      else if (name === "si" && inItem) {
        inItem = false;
        table.add(text.take());
      }
    },
  };
}
