import type { ZipParts } from "./zip-package";

// A workbook's shared strings are one table for all its sheets, and the
// reader takes in the whole table whatever the sheet uses: a table of
// millions of strings of which the first sheet uses four would take the
// reader to gigabytes. Before it reads the package, the table is cut to the
// strings the first sheet uses, renumbered in the order the sheet first uses
// them, and the sheet's cells are given the new numbers.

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

// The first sheet's part and the shared strings' part, as the workbook's
// relationships name them.
function partsOfWorkbook(parts: ZipParts): { sheet: string; strings: string } | null {
  const workbook = textOf(parts["xl/workbook.xml"]);
  const relationships = textOf(parts["xl/_rels/workbook.xml.rels"]);
  if (workbook === null || relationships === null) return null;
  const firstSheet = workbook.match(/<(?:[\w.-]+:)?sheet\s[^>]*>/)?.[0];
  const sheetId = firstSheet && attribute(firstSheet, prefixedId);
  let sheet: string | undefined;
  let strings: string | undefined;
  for (const { attributes } of elements(relationships, "Relationship")) {
    const target = attribute(attributes, targetAttribute);
    if (target === undefined) continue;
    if (attribute(attributes, idAttribute) === sheetId) sheet = partOf(target);
    if (attribute(attributes, typeAttribute)?.endsWith("/sharedStrings")) strings = partOf(target);
  }
  return sheet !== undefined && strings !== undefined ? { sheet, strings } : null;
}

/**
 * Cuts the shared strings of an .xlsx package to those its first sheet uses,
 * in place; false when the package is of another kind or has none to cut.
 */
export function keepWhatTheFirstSheetUses(parts: ZipParts): boolean {
  const names = partsOfWorkbook(parts);
  if (names === null) return false;
  const sheet = textOf(parts[names.sheet]);
  const strings = textOf(parts[names.strings]);
  if (sheet === null || strings === null) return false;

  const renumbered = new Map<number, number>();
  const pieces: string[] = [];
  let copied = 0;
  for (const cell of elements(sheet, "c")) {
    if (!sharedStringCell.test(cell.attributes)) continue;
    const value = cell.content.match(/<((?:[\w.-]+:)?v)>\s*(\d+)\s*<\/\1>/);
    if (value === null || value.index === undefined) continue;
    const old = Number(value[2]);
    if (!renumbered.has(old)) renumbered.set(old, renumbered.size);
    const valueStart = cell.contentStart + value.index;
    pieces.push(sheet.slice(copied, valueStart), `<${value[1]}>${renumbered.get(old)}</${value[1]}>`);
    copied = valueStart + value[0].length;
  }
  pieces.push(sheet.slice(copied));

  const root = strings.match(/<((?:[\w.-]+:)?sst)(?:\s[^>]*?)?>/);
  if (root === null || root.index === undefined) return false;
  const kept: string[] = new Array(renumbered.size).fill(`<${root[1].replace(/sst$/, "si")}/>`);
  let index = 0;
  for (const item of elements(strings, "si")) {
    const number = renumbered.get(index);
    if (number !== undefined) kept[number] = strings.slice(item.start, item.end);
    index += 1;
  }
  if (index <= renumbered.size) return false;
  const rootTag = root[0].replace(/\s(count|uniqueCount)\s*=\s*["'][^"']*["']/g, "");
  parts[names.strings] = encoder.encode(`${strings.slice(0, root.index)}${rootTag}${kept.join("")}</${root[1]}>`);
  parts[names.sheet] = encoder.encode(pieces.join(""));
  return true;
}
