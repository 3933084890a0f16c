import type { ZipParts } from "./zip-package";

// A workbook's shared strings and its styles are tables for all its sheets,
// and the reader takes in the whole of each whatever the sheet uses: a table
// of millions of strings, or of cell formats, of which the first sheet uses
// four would take the reader to gigabytes. Before it reads the package, each
// table is cut to the entries the first sheet uses, renumbered in the order
// the sheet first uses them, and the sheet's cells are given the new numbers.

const utf8 = new TextDecoder("utf-8", { fatal: true });
const encoder = new TextEncoder();

function textOf(bytes: Uint8Array | undefined): string | null {
  if (bytes === undefined) return null;
  try {
    return utf8.decode(bytes);
  } catch {
    return null;
  }
}

const attribute = (tag: string, name: RegExp) => tag.match(name)?.[1];
const prefixedId = /\s[\w.-]+:id\s*=\s*["']([^"']*)["']/;
const plainAttribute = (name: string) => new RegExp(`\\s${name}\\s*=\\s*["']([^"']*)["']`);
const idAttribute = plainAttribute("Id");
const targetAttribute = plainAttribute("Target");
const typeAttribute = plainAttribute("Type");
const sharedStringCell = /\st\s*=\s*["']s["']/;

// A part named by a relationship of the workbook part in "xl/".
function partOf(target: string): string {
  const path = target.startsWith("/") ? target.slice(1) : `xl/${target}`;
  const segments: string[] = [];
  for (const segment of path.split("/")) {
    if (segment === "..") segments.pop();
    else if (segment !== "." && segment !== "") segments.push(segment);
  }
  return segments.join("/");
}

interface Element {
  start: number;
  contentStart: number;
  end: number;
  attributes: string;
  content: string;
}

// Each element of the local name (with any prefix) in order, with its
// attributes and content; elements of this name do not nest.
function* elements(xml: string, localName: string): Generator<Element> {
  const opening = new RegExp(`<((?:[\\w.-]+:)?${localName})((?:\\s[^>]*?)?)(/?)>`, "g");
  for (let found = opening.exec(xml); found !== null; found = opening.exec(xml)) {
    const [tag, name, attributes, closed] = found;
    const contentStart = found.index + tag.length;
    if (closed === "/") {
      yield { start: found.index, contentStart, end: contentStart, attributes, content: "" };
      continue;
    }
    const closing = xml.indexOf(`</${name}>`, contentStart);
    if (closing < 0) return;
    const end = closing + name.length + 3;
    yield { start: found.index, contentStart, end, attributes, content: xml.slice(contentStart, closing) };
    opening.lastIndex = end;
  }
}

interface WorkbookParts {
  sheet: string;
  strings?: string;
  styles?: string;
}

// The first sheet's part, and the shared strings' and the styles' parts, as
// the workbook's relationships name them.
function partsOfWorkbook(parts: ZipParts): WorkbookParts | null {
  const workbook = textOf(parts["xl/workbook.xml"]);
  const relationships = textOf(parts["xl/_rels/workbook.xml.rels"]);
  if (workbook === null || relationships === null) return null;
  const firstSheet = workbook.match(/<(?:[\w.-]+:)?sheet\s[^>]*>/)?.[0];
  const sheetId = firstSheet && attribute(firstSheet, prefixedId);
  let sheet: string | undefined;
  let strings: string | undefined;
  let styles: string | undefined;
  for (const { attributes } of elements(relationships, "Relationship")) {
    const target = attribute(attributes, targetAttribute);
    if (target === undefined) continue;
    const type = attribute(attributes, typeAttribute) ?? "";
    if (attribute(attributes, idAttribute) === sheetId) sheet = partOf(target);
    if (type.endsWith("/sharedStrings")) strings = partOf(target);
    if (type.endsWith("/styles")) styles = partOf(target);
  }
  return sheet === undefined ? null : { sheet, strings, styles };
}

// Numbers given anew in the order they are first met, from `first` on.
class Renumbering {
  readonly numbers = new Map<number, number>();
  constructor(private next = 0) {}
  of(old: number): number {
    let number = this.numbers.get(old);
    if (number === undefined) {
      number = this.next++;
      this.numbers.set(old, number);
    }
    return number;
  }
}

// The sheet with its references to a table renumbered, and the table cut.
interface Cut {
  sheet: string;
  table: string;
}

// The sheet with each shared-string cell's value renumbered, and the strings
// part with only those strings, in their new order; null when the strings
// part is none the reader would take.
function cutStrings(sheet: string, strings: string): Cut | null {
  const root = strings.match(/<((?:[\w.-]+:)?sst)(?:\s[^>]*?)?>/);
  if (root === null || root.index === undefined) return null;
  const renumbered = new Renumbering();
  const pieces: string[] = [];
  let copied = 0;
  for (const cell of elements(sheet, "c")) {
    if (!sharedStringCell.test(cell.attributes)) continue;
    const value = cell.content.match(/<((?:[\w.-]+:)?v)>\s*(\d+)\s*<\/\1>/);
    if (value === null || value.index === undefined) continue;
    const valueStart = cell.contentStart + value.index;
    pieces.push(sheet.slice(copied, valueStart), `<${value[1]}>${renumbered.of(Number(value[2]))}</${value[1]}>`);
    copied = valueStart + value[0].length;
  }
  pieces.push(sheet.slice(copied));
  const kept: string[] = new Array(renumbered.numbers.size).fill(`<${root[1].replace(/sst$/, "si")}/>`);
  let index = 0;
  for (const item of elements(strings, "si")) {
    const number = renumbered.numbers.get(index);
    if (number !== undefined) kept[number] = strings.slice(item.start, item.end);
    index += 1;
  }
  const rootTag = root[0].replace(/\s(count|uniqueCount)\s*=\s*["'][^"']*["']/g, "");
  return { sheet: pieces.join(""), table: `${strings.slice(0, root.index)}${rootTag}${kept.join("")}</${root[1]}>` };
}

const styleAttribute = /(\ss\s*=\s*["'])(\d+)(["'])/;
const numberFormatAttribute = plainAttribute("numFmtId");

// The sheet with the style of each cell and row renumbered, and a styles part
// of only those cell formats and the number formats they name: what the
// reader takes of a workbook's styles for the dates. Fonts, fills and
// borders are no part of an import and are left out. Null when the styles
// part is none the reader would take.
function cutStyles(sheet: string, styles: string): Cut | null {
  const root = styles.match(/<((?:[\w.-]+:)?)styleSheet(?:\s[^>]*?)?>/);
  const formats = [...elements(styles, "cellXfs")][0];
  if (root === null || root.index === undefined || formats === undefined) return null;
  const prefix = root[1];
  // The first format is the one of every cell that names none.
  const renumbered = new Renumbering(1);
  renumbered.numbers.set(0, 0);
  const styled = sheet.replace(/<((?:[\w.-]+:)?(?:c|row))(\s[^>]*?)?(\/?)>/g, (tag: string) =>
    tag.replace(styleAttribute, (_, before: string, old: string, after: string) => `${before}${renumbered.of(Number(old))}${after}`),
  );
  const kept: string[] = new Array(renumbered.numbers.size).fill(`<${prefix}xf numFmtId="0"/>`);
  const usedNumberFormats = new Set<string>();
  // The formats are walked, never gathered: a list of millions of them
  // would take hundreds of MB for the few that are kept.
  let index = 0;
  for (const format of elements(formats.content, "xf")) {
    const number = renumbered.numbers.get(index);
    index += 1;
    if (number === undefined) continue;
    kept[number] = formats.content.slice(format.start, format.end);
    usedNumberFormats.add(attribute(format.attributes, numberFormatAttribute) ?? "0");
  }
  const numberFormats: string[] = [];
  for (const format of elements(styles, "numFmt"))
    if (usedNumberFormats.has(attribute(format.attributes, numberFormatAttribute) ?? "")) numberFormats.push(styles.slice(format.start, format.end));
  return {
    sheet: styled,
    table:
      `${styles.slice(0, root.index)}${root[0]}<${prefix}numFmts>${numberFormats.join("")}</${prefix}numFmts>` +
      `<${prefix}cellXfs>${kept.join("")}</${prefix}cellXfs></${prefix}styleSheet>`,
  };
}

// A table smaller than this costs the reader a few MB at most, while cutting
// it costs a pass over the sheet and copies of its text: hundreds of MB for a
// sheet of a million cells.
const tableWorthCutting = 1024 * 1024;

/**
 * Cuts the shared strings and the styles of an .xlsx package to what its
 * first sheet uses, in place; false when the package is of another kind or
 * has no table large enough to be worth cutting.
 */
export function keepWhatTheFirstSheetUses(parts: ZipParts): boolean {
  const names = partsOfWorkbook(parts);
  if (names === null) return false;
  const tables = (
    [
      [names.styles, cutStyles],
      [names.strings, cutStrings],
    ] as const
  ).flatMap(([part, cut]) => (part !== undefined && (parts[part]?.length ?? 0) >= tableWorthCutting ? [{ part, cut }] : []));
  const firstSheet = tables.length > 0 ? textOf(parts[names.sheet]) : null;
  if (firstSheet === null) return false;
  let sheet: string = firstSheet;
  let changed = false;
  for (const { part, cut } of tables) {
    const table = textOf(parts[part]);
    const done: Cut | null = table !== null ? cut(sheet, table) : null;
    if (done === null) continue;
    sheet = done.sheet;
    parts[part] = encoder.encode(done.table);
    changed = true;
  }
  if (changed) parts[names.sheet] = encoder.encode(sheet);
  return changed;
}
