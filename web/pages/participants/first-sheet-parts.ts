import type { ZipParts } from "./zip-package";

// What a reader of an .xlsx needs before it reads the first sheet: which part
// that is, which parts hold the shared strings and the styles, and from which
// day the workbook counts its dates, as the workbook part and its
// relationships give them.

export const workbookPart = "xl/workbook.xml";
export const workbookRelationships = "xl/_rels/workbook.xml.rels";

const utf8 = new TextDecoder("utf-8", { fatal: true });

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
const date1904Attribute = plainAttribute("date1904");
const relationshipTag = /<(?:[\w.-]+:)?Relationship\s[^>]*>/g;

/**
 * The name a part is found by: the package's names are compared without regard
 * to case, and a backslash that some Windows writers put in a name is a "/", as the
 * spreadsheet programs find the parts.
 */
export const partKey = (name: string) => name.replaceAll("\\", "/").toLowerCase();

// A part named by a relationship of the workbook part in "xl/", by its key.
function partOf(written: string): string {
  const target = partKey(written);
  const path = target.startsWith("/") ? target.slice(1) : `xl/${target}`;
  const segments: string[] = [];
  for (const segment of path.split("/")) {
    if (segment === "..") segments.pop();
    else if (segment !== "." && segment !== "") segments.push(segment);
  }
  return segments.join("/");
}

export interface WorkbookParts {
  sheet: string;
  strings?: string;
  styles?: string;
  // Day 0 is 1 January 1904 (older Excel for Mac).
  date1904: boolean;
}

/**
 * The keys of the parts of the first sheet, of the shared strings and of the
 * styles, from the package's parts by their keys; null when the package has no
 * workbook part of an .xlsx.
 */
export function partsOfWorkbook(parts: ZipParts): WorkbookParts | null {
  const workbook = textOf(parts[workbookPart]);
  const relationships = textOf(parts[workbookRelationships]);
  if (workbook === null || relationships === null) return null;
  const firstSheet = workbook.match(/<(?:[\w.-]+:)?sheet\s[^>]*>/)?.[0];
  const sheetId = firstSheet && attribute(firstSheet, prefixedId);
  const properties = workbook.match(/<(?:[\w.-]+:)?workbookPr\s[^>]*>/)?.[0];
  const date1904 = ["1", "true"].includes((properties && attribute(properties, date1904Attribute)) ?? "");
  let sheet: string | undefined;
  let strings: string | undefined;
  let styles: string | undefined;
  for (const [tag] of relationships.matchAll(relationshipTag)) {
    const target = attribute(tag, targetAttribute);
    if (target === undefined) continue;
    const type = attribute(tag, typeAttribute) ?? "";
    if (attribute(tag, idAttribute) === sheetId) sheet = partOf(target);
    if (type.endsWith("/sharedStrings")) strings = partOf(target);
    if (type.endsWith("/styles")) styles = partOf(target);
  }
  return sheet === undefined ? null : { sheet, strings, styles, date1904 };
}
