import {
  createAgeClass,
  createBowClass,
  createCountry,
  getAgeClasses,
  getBowClasses,
  getCountries,
  importParticipants,
} from "@/api/commands";
import type { ClassFormData, ClassRecord } from "@/api/types";
import {
  hasNames,
  importColumns,
  importRecord,
  missingEntries,
  newCountryAbbreviation,
  type ImportLookups,
  type ImportRow,
} from "./import-rows";

export interface ImportOutcome {
  imported: number;
  skipped: number;
}

// A second copy of the program importing a list of the same names at once may
// create an entry between the reading of the lists here and its creation: the
// database then refuses the second, and the entry the other copy stored is the
// one the rows mean. A refusal with no entry of that name stands.
async function createOrTakeStored<Entry extends { name: string }>(
  name: string,
  create: () => Promise<Entry>,
  readStored: () => Promise<Entry[]>,
): Promise<Entry> {
  try {
    return await create();
  } catch (error) {
    const stored = (await readStored().catch(() => [])).find((entry) => entry.name.toLowerCase() === name.toLowerCase());
    if (stored === undefined) throw error;
    return stored;
  }
}

const classLookup = (classes: ClassRecord[]) => new Map(classes.map((entry) => [entry.name.toLowerCase(), entry.id]));

// New classes line up after the highest sort order the tournament has, even a
// negative one; the first class of a tournament is number 1.
async function createMissingClasses(
  names: string[],
  existing: ClassRecord[],
  lookup: Map<string, string>,
  tournamentId: string,
  commands: { create: (tournamentId: string, data: ClassFormData) => Promise<ClassRecord>; read: (tournamentId: string) => Promise<ClassRecord[]> },
) {
  let sortOrder = existing.length === 0 ? 0 : Math.max(...existing.map((entry) => entry.sort_order));
  for (const name of names) {
    sortOrder += 1;
    const data = { name, sort_order: sortOrder };
    const created = await createOrTakeStored(name, () => commands.create(tournamentId, data), () => commands.read(tournamentId));
    lookup.set(created.name.toLowerCase(), created.id);
  }
}

/**
 * Creates the countries and classes the rows name and the tournament lacks,
 * then stores every row with both names in one call. What was created stays
 * when the call fails. It runs in the worker that read the rows, which asks
 * for what it needs itself.
 */
export async function runImport(tournamentId: string, rows: ImportRow[]): Promise<ImportOutcome> {
  const [countries, bowClasses, ageClasses] = await Promise.all([
    getCountries(tournamentId),
    getBowClasses(tournamentId),
    getAgeClasses(tournamentId),
  ]);
  const lookups: ImportLookups = {
    countries: new Map(),
    bowClasses: classLookup(bowClasses),
    ageClasses: classLookup(ageClasses),
  };
  for (const country of countries) {
    lookups.countries.set(country.name.toLowerCase(), country.id);
    lookups.countries.set(country.abbreviation.toLowerCase(), country.id);
  }
  // All that is missing is taken before anything is created.
  const missingCountries = missingEntries(rows, importColumns.country, lookups.countries);
  const missingBowClasses = missingEntries(rows, importColumns.bowClass, lookups.bowClasses);
  const missingAgeClasses = missingEntries(rows, importColumns.ageClass, lookups.ageClasses);

  for (const name of missingCountries) {
    const data = { name, abbreviation: newCountryAbbreviation(rows, name) };
    const country = await createOrTakeStored(name, () => createCountry(tournamentId, data), () => getCountries(tournamentId));
    lookups.countries.set(country.name.toLowerCase(), country.id);
    lookups.countries.set(country.abbreviation.toLowerCase(), country.id);
  }
  await createMissingClasses(missingBowClasses, bowClasses, lookups.bowClasses, tournamentId, { create: createBowClass, read: getBowClasses });
  await createMissingClasses(missingAgeClasses, ageClasses, lookups.ageClasses, tournamentId, { create: createAgeClass, read: getAgeClasses });

  const kept = rows.filter(hasNames);
  const imported = await importParticipants(tournamentId, kept.map((row) => importRecord(row, lookups)));
  return { imported, skipped: rows.length - kept.length };
}
