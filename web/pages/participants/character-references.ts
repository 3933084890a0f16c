import type { ZipParts } from "./zip-package";

// Writers such as openpyxl store text as numeric character references
// ("&#127919;"), and the spreadsheet reader turns a reference into a single
// UTF-16 unit, which cuts every character above U+FFFF (emoji, rarer CJK
// ideographs) down to an unrelated one. Such references are written out as the
// characters themselves before the reader sees the XML. So are references to
// the halves of a surrogate pair, which some writers give for such a
// character; a half without its other one is no character, and no JSON text
// either, and becomes U+FFFD. Inside CDATA a reference is plain text, so CDATA
// sections are passed over.
const referenceOrCdata = /<!\[CDATA\[[\s\S]*?\]\]>|&#(?:[xX]([0-9a-fA-F]+)|([0-9]+));/g;
const isSurrogate = (codePoint: number) => codePoint >= 0xd800 && codePoint <= 0xdfff;

const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/** The text with every UTF-16 unit that lacks its other half replaced by U+FFFD. */
export const wellFormed = (text: string) => (/[\uD800-\uDFFF]/.test(text) ? text.replace(loneSurrogate, "\uFFFD") : text);

export function spellOutAstralReferences(xml: string): string {
  let halves = false;
  const spelled = xml.replace(referenceOrCdata, (match, hex: string | undefined, decimal: string | undefined) => {
    if (hex === undefined && decimal === undefined) return match;
    const codePoint = hex !== undefined ? Number.parseInt(hex, 16) : Number.parseInt(decimal ?? "", 10);
    if (isSurrogate(codePoint)) {
      halves = true;
      return String.fromCharCode(codePoint);
    }
    return codePoint > 0xffff && codePoint <= 0x10ffff ? String.fromCodePoint(codePoint) : match;
  });
  return halves ? wellFormed(spelled) : spelled;
}

const utf8 = new TextDecoder("utf-8", { fatal: true });

/** The XML with its references spelled out, or null when nothing changes (or it is no UTF-8 text). */
function spelledOutXml(bytes: Uint8Array): Uint8Array | null {
  let text: string;
  try {
    text = utf8.decode(bytes);
  } catch {
    return null;
  }
  const spelled = spellOutAstralReferences(text);
  return spelled === text ? null : new TextEncoder().encode(spelled);
}

export const isZip = (bytes: Uint8Array) => bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] < 0x09 && bytes[3] < 0x09;

/** Spells out the references of the package's XML parts in place; false when none has any. */
export function spellOutPartReferences(parts: ZipParts): boolean {
  let changed = false;
  for (const name of Object.keys(parts)) {
    const spelled = /\.xml$/i.test(name) ? spelledOutXml(parts[name]) : null;
    if (spelled === null) continue;
    parts[name] = spelled;
    changed = true;
  }
  return changed;
}
