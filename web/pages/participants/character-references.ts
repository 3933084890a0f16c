import type { SpreadsheetLibrary } from "./spreadsheet-file";

// Writers such as openpyxl store text as numeric character references
// ("&#127919;"), and the spreadsheet reader turns a reference into a single
// UTF-16 unit, which cuts every character above U+FFFF (emoji, rarer CJK
// ideographs) down to an unrelated one. Such references are written out as the
// characters themselves before the reader sees the XML. Inside CDATA a
// reference is plain text, so CDATA sections are passed over.
const referenceOrCdata = /<!\[CDATA\[[\s\S]*?\]\]>|&#(?:[xX]([0-9a-fA-F]+)|([0-9]+));/g;

export function spellOutAstralReferences(xml: string): string {
  return xml.replace(referenceOrCdata, (match, hex: string | undefined, decimal: string | undefined) => {
    if (hex === undefined && decimal === undefined) return match;
    const codePoint = hex !== undefined ? Number.parseInt(hex, 16) : Number.parseInt(decimal ?? "", 10);
    return codePoint > 0xffff && codePoint <= 0x10ffff ? String.fromCodePoint(codePoint) : match;
  });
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

// The reader's zip container, as far as it is used here.
interface ZipEntry {
  name: string;
  type: number;
  content?: Uint8Array | number[];
  size: number;
}
interface ZipContainer {
  FileIndex: ZipEntry[];
}
interface ZipLibrary {
  read(data: Uint8Array, options: { type: "buffer" }): ZipContainer;
  write(container: ZipContainer, options: { fileType: "zip"; type: "array" }): Uint8Array;
}

const FILE_ENTRY = 2;
export const isZip = (bytes: Uint8Array) => bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] < 0x09 && bytes[3] < 0x09;

/**
 * The workbook's bytes as the reader should see them: a zip package (.xlsx,
 * .ods) with its XML parts spelled out and packed again; anything else, and a
 * workbook without such references, unchanged.
 */
export function withAstralCharacters(library: SpreadsheetLibrary, bytes: Uint8Array): Uint8Array {
  if (!isZip(bytes)) return bytes;
  const zip = library.CFB as ZipLibrary;
  const container = zip.read(bytes, { type: "buffer" });
  let changed = false;
  for (const entry of container.FileIndex) {
    if (entry.type !== FILE_ENTRY || entry.content === undefined || !/\.xml$/i.test(entry.name)) continue;
    const spelled = spelledOutXml(entry.content instanceof Uint8Array ? entry.content : Uint8Array.from(entry.content));
    if (spelled === null) continue;
    entry.content = spelled;
    entry.size = spelled.length;
    changed = true;
  }
  return changed ? Uint8Array.from(zip.write(container, { fileType: "zip", type: "array" })) : bytes;
}
