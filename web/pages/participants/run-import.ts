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
import type { ImportLookups } from "./import-rows";
import type { ImportWorker } from "./open-import-worker";

export interface ImportOutcome {
  imported: number;
  skipped: number;
}

const classLookup = (classes: ClassRecord[]) => new Map(classes.map((entry) => [entry.name.toLowerCase(), entry.id]));

// New classes line up after the highest sort order the tournament has, even a
// negative one; the first class of a tournament is number 1.
async function createMissingClasses(
  names: string[],
  existing: ClassRecord[],
  lookup: Map<string, string>,
  create: (data: ClassFormData) => Promise<ClassRecord>,
) {
  let sortOrder = existing.length === 0 ? 0 : Math.max(...existing.map((entry) => entry.sort_order));
  for (const name of names) {
    sortOrder += 1;
    const created = await create({ name, sort_order: sortOrder });
    lookup.set(created.name.toLowerCase(), created.id);
  }
}

/**
 * Creates the countries and classes the rows name and the tournament lacks,
 * then stores every row with both names in one call. What was created stays
 * when the call fails. The rows stay in the worker that read them.
 */
export async function runImport(tournamentId: string, rows: ImportWorker): Promise<ImportOutcome> {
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
  const missing = await rows.request({ kind: "missing", lookups });

  for (const data of missing.countries) {
    const country = await createCountry(tournamentId, data);
    lookups.countries.set(country.name.toLowerCase(), country.id);
    lookups.countries.set(country.abbreviation.toLowerCase(), country.id);
  }
  await createMissingClasses(missing.bowClasses, bowClasses, lookups.bowClasses, (data) => createBowClass(tournamentId, data));
  await createMissingClasses(missing.ageClasses, ageClasses, lookups.ageClasses, (data) => createAgeClass(tournamentId, data));

  const written = await rows.request({ kind: "write", tournamentId, lookups });
  const imported = await importParticipants(written.args);
  return { imported, skipped: written.skipped };
}
