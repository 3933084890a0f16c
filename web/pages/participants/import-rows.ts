import type { ParticipantFormData } from "@/api/types";
import { abbreviationFor } from "@/components/classification/classification-kinds";

/** A cell as the spreadsheet reader gives it. */
export type ImportCell = string | number | boolean | null | undefined;
/** One data row of the sheet, keyed by its column's header. */
export type ImportRow = Record<string, ImportCell>;

/** The German column names that the import reads. */
export const importColumns = {
  firstName: "Vorname",
  lastName: "Nachname",
  club: "Verein",
  gender: "Geschlecht",
  country: "Land",
  abbreviation: "Abkürzung",
  bowClass: "Bogenklasse",
  ageClass: "Altersklasse",
  group: "Gruppe",
  license: "Lizenz",
  guest: "Gast",
  paid: "Bezahlt",
} as const;

const aliasGroups: [string, string[]][] = [
  [importColumns.firstName, ["firstname", "first name", "first_name"]],
  [importColumns.lastName, ["lastname", "last name", "last_name", "surname"]],
  [importColumns.club, ["club"]],
  [importColumns.gender, ["gender", "sex"]],
  [importColumns.country, ["country", "nation"]],
  [importColumns.bowClass, ["bow class", "bowclass", "bow_class"]],
  [importColumns.ageClass, ["age class", "ageclass", "age_class"]],
  [importColumns.group, ["group"]],
  [importColumns.license, ["license", "licence"]],
  [importColumns.guest, ["guest"]],
  [importColumns.paid, ["paid"]],
  [
    importColumns.abbreviation,
    ["abbreviation", "abbr", "abkuerzung", "country code", "country_code", "countrycode", "code", "kürzel"],
  ],
];

/** Other spellings of the column names, in lower case. */
export const importHeaderAliases: Record<string, string> = Object.fromEntries(
  aliasGroups.flatMap(([column, aliases]) => aliases.map((alias) => [alias, column])),
);

/**
 * Renames the columns known under another spelling. The German names count only
 * as written; where two columns end up under one name, the later one wins.
 */
export function normalizeImportHeaders(rows: ImportRow[], headers: string[]): ImportRow[] {
  if (rows.length === 0) return [];
  const renamed = new Map<string, string>();
  for (const header of headers) {
    const alias = importHeaderAliases[header.trim().toLowerCase()];
    if (alias !== undefined && alias !== header) renamed.set(header, alias);
  }
  if (renamed.size === 0) return rows;
  return rows.map((row) => {
    const result: ImportRow = {};
    for (const [key, value] of Object.entries(row)) result[renamed.get(key) ?? key] = value;
    return result;
  });
}

/** A cell's text: empty for a missing cell, 0 and false; otherwise trimmed. */
export function cellText(value: ImportCell): string {
  if (value === undefined || value === null || value === 0 || value === false) return "";
  return String(value).trim();
}

const genderWords: Record<string, string> = {
  m: "male",
  male: "male",
  männlich: "male",
  maennlich: "male",
  w: "female",
  f: "female",
  female: "female",
  weiblich: "female",
  d: "diverse",
  diverse: "diverse",
  divers: "diverse",
};

// An empty cell is stored as "unknown" too, so the result lists show such
// archers under their own group instead of guessing a gender.
export function parseImportGender(value: ImportCell): string {
  return genderWords[cellText(value).toLowerCase()] ?? "unknown";
}

const yesWords = new Set(["ja", "yes", "1", "x", "true", "bezahlt", "paid"]);

export function isYes(value: ImportCell): boolean {
  if (typeof value === "boolean") return value;
  if (typeof value === "number") return value === 1;
  if (typeof value === "string") return yesWords.has(value.trim().toLowerCase());
  return false;
}

export const nameKey = (firstName: string, lastName: string) =>
  `${firstName.toLowerCase()}\u0000${lastName.toLowerCase()}`;

// Blanks, controls, format characters (zero-width ones among them), variation
// selectors and the fillers that draw as nothing: a name of these alone shows
// as no name.
const invisible = /^[\s\p{Z}\p{Cc}\p{Cf}\u034f\u115f\u1160\u180b-\u180f\u2800\u3164\ufe00-\ufe0f\uffa0]*$/u;

/** A name cell's text, or "" when it has no character that shows. */
function nameText(value: ImportCell): string {
  const text = cellText(value);
  return invisible.test(text) ? "" : text;
}

export function isDuplicateRow(row: ImportRow, existingNames: Set<string>): boolean {
  const firstName = nameText(row[importColumns.firstName]);
  const lastName = nameText(row[importColumns.lastName]);
  return firstName !== "" && lastName !== "" && existingNames.has(nameKey(firstName, lastName));
}

export const hasNames = (row: ImportRow) =>
  nameText(row[importColumns.firstName]) !== "" && nameText(row[importColumns.lastName]) !== "";

/** Ids by lower-cased name (and, for countries, abbreviation). */
export interface ImportLookups {
  countries: Map<string, string>;
  bowClasses: Map<string, string>;
  ageClasses: Map<string, string>;
}

function lookedUp(lookup: Map<string, string>, value: ImportCell): string | undefined {
  const text = cellText(value);
  return text === "" ? undefined : lookup.get(text.toLowerCase());
}

export function importRecord(row: ImportRow, lookups: ImportLookups): ParticipantFormData {
  const record: ParticipantFormData = {
    first_name: cellText(row[importColumns.firstName]),
    last_name: cellText(row[importColumns.lastName]),
    club: cellText(row[importColumns.club]),
    gender: parseImportGender(row[importColumns.gender]),
    has_license: isYes(row[importColumns.license]),
    is_guest: isYes(row[importColumns.guest]),
    is_active: true,
    is_paid: isYes(row[importColumns.paid]),
  };
  const countryId = lookedUp(lookups.countries, row[importColumns.country]);
  const bowClassId = lookedUp(lookups.bowClasses, row[importColumns.bowClass]);
  const ageClassId = lookedUp(lookups.ageClasses, row[importColumns.ageClass]);
  const group = cellText(row[importColumns.group]);
  if (countryId !== undefined) record.country_id = countryId;
  if (bowClassId !== undefined) record.bow_class_id = bowClassId;
  if (ageClassId !== undefined) record.age_class_id = ageClassId;
  if (group !== "") record.group_name = group;
  return record;
}

/** The texts of one column that no lookup knows, as first written, once each ignoring case. */
export function missingEntries(rows: ImportRow[], column: string, lookup: Map<string, string>): string[] {
  const seen = new Set<string>();
  const missing: string[] = [];
  for (const row of rows) {
    const text = cellText(row[column]);
    const key = text.toLowerCase();
    if (text === "" || lookup.has(key) || seen.has(key)) continue;
    seen.add(key);
    missing.push(text);
  }
  return missing;
}

/** The abbreviation of a country the import creates: from its first row, else three capitals. */
export function newCountryAbbreviation(rows: ImportRow[], name: string): string {
  const key = name.toLowerCase();
  const first = rows.find((row) => cellText(row[importColumns.country]).toLowerCase() === key);
  const given = first === undefined ? "" : cellText(first[importColumns.abbreviation]);
  return abbreviationFor(name, given);
}
