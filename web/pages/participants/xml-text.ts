// The text of an element as the spreadsheet programs read it: the five named
// references and numeric ones spelled out (a character above U+FFFF whole, as
// openpyxl writes it; the halves of a surrogate pair joined), then Excel's own
// escapes of characters XML cannot hold ("_x000D_"). An unknown reference stays
// as written.
const reference = /&(?:(quot|apos|gt|lt|amp)|#[xX]([0-9a-fA-F]+)|#([0-9]+));/g;
const named: Record<string, string> = { quot: '"', apos: "'", gt: ">", lt: "<", amp: "&" };
const excelEscape = /_x([0-9a-fA-F]{4})_/g;

function referenced(match: string, name: string | undefined, hex: string | undefined, decimal: string | undefined): string {
  if (name !== undefined) return named[name];
  const codePoint = hex !== undefined ? Number.parseInt(hex, 16) : Number.parseInt(decimal ?? "", 10);
  if (codePoint <= 0xffff) return String.fromCharCode(codePoint);
  return codePoint <= 0x10ffff ? String.fromCodePoint(codePoint) : match;
}

// Most texts hold neither, and are taken as they are.
const spelledOut = (raw: string) =>
  raw.replace(reference, referenced).replace(excelEscape, (_, code: string) => String.fromCharCode(Number.parseInt(code, 16)));
export const xmlText = (raw: string) => (raw.includes("&") || raw.includes("_x") ? spelledOut(raw) : raw);

// Where a reference or an escape that the text's end may have cut begins: a
// reference runs from "&" to ";", an escape is seven characters from "_".
function openEnd(text: string): number {
  const ampersand = text.lastIndexOf("&");
  if (ampersand >= 0 && !text.includes(";", ampersand)) return ampersand;
  const underscore = text.lastIndexOf("_");
  return underscore >= 0 && text.length - underscore < 7 ? underscore : text.length;
}

/**
 * An element's text gathered from its pieces, up to `most` characters: past
 * that it is marked too long and the rest is not kept, so a cell of
 * megabytes is refused without being read whole.
 */
export class BoundedText {
  private pieces: string[] = [];
  // Pieces as written, whose references may go on in the next piece.
  private raw: string[] = [];
  private rawLength = 0;
  private length = 0;
  tooLong = false;

  constructor(private readonly most: number) {}

  add(text: string, literal: boolean) {
    if (this.tooLong) return;
    if (literal) {
      this.settle(true);
      this.pieces.push(text);
      this.length += text.length;
    } else {
      this.raw.push(text);
      this.rawLength += text.length;
    }
    // Spelling out only shortens a text, so it is done once the written text is long.
    if (this.length + this.rawLength > this.most) this.settle(false);
    if (this.length > this.most) {
      this.tooLong = true;
      this.pieces = [];
    }
  }

  // Spells out the pieces as written; unless the element has ended (`whole`),
  // a reference or escape the last piece may have cut stays for the next.
  private settle(whole: boolean) {
    if (this.raw.length === 0) return;
    const joined = this.raw.length === 1 ? this.raw[0] : this.raw.join("");
    const cut = whole ? joined.length : openEnd(joined);
    const text = xmlText(joined.slice(0, cut));
    this.raw = cut < joined.length ? [joined.slice(cut)] : [];
    this.rawLength = joined.length - cut;
    this.pieces.push(text);
    this.length += text.length;
  }

  /** The text; undefined when it went beyond the bound. */
  take(): string | undefined {
    this.settle(true);
    const text = this.tooLong ? undefined : this.pieces.length === 1 ? this.pieces[0] : this.pieces.join("");
    this.pieces = [];
    this.length = 0;
    this.tooLong = false;
    return text;
  }
}
