import {
  createAgeClass,
  createBowClass,
  createCountry,
  deleteAgeClass,
  deleteBowClass,
  deleteCountry,
  getAgeClasses,
  getBowClasses,
  getCountries,
  updateAgeClass,
  updateBowClass,
  updateCountry,
} from "@/api/commands";
import type { ClassRecord, Country, CountryFormData } from "@/api/types";

export type ClassificationType = "countries" | "bowClasses" | "ageClasses";

export type ClassificationEntry = Country | ClassRecord;

// What the user typed in the add row or an edit row.
export interface ClassificationDraft {
  name: string;
  abbreviation: string;
  flagCode: string | undefined;
}

export const emptyDraft: ClassificationDraft = { name: "", abbreviation: "", flagCode: undefined };

export interface ClassificationKind {
  hasFlagAndAbbreviation: boolean;
  list: (tournamentId: string) => Promise<ClassificationEntry[]>;
  add: (tournamentId: string, draft: ClassificationDraft) => Promise<unknown>;
  update: (entry: ClassificationEntry, draft: ClassificationDraft) => Promise<unknown>;
  remove: (id: string) => Promise<unknown>;
}

export function sameDraft(one: ClassificationDraft, other: ClassificationDraft): boolean {
  return one.name === other.name && one.abbreviation === other.abbreviation && one.flagCode === other.flagCode;
}

export function isBlank(text: string): boolean {
  return text.trim() === "";
}

// An empty abbreviation is derived from the name as typed, blanks included;
// a typed one is sent exactly as it is.
export function abbreviationFor(name: string, abbreviation: string): string {
  if (abbreviation !== "") return abbreviation;
  return Array.from(name).slice(0, 3).join("").toUpperCase();
}

// No flag chosen means the key is left out, so the program stores none.
function countryData(name: string, abbreviation: string, flagCode: string | undefined): CountryFormData {
  return flagCode ? { name, abbreviation, flag_code: flagCode } : { name, abbreviation };
}

function classKind(
  list: (tournamentId: string) => Promise<ClassRecord[]>,
  create: (tournamentId: string, data: { name: string }) => Promise<unknown>,
  update: (id: string, data: { name: string; sort_order: number }) => Promise<unknown>,
  remove: (id: string) => Promise<unknown>,
): ClassificationKind {
  return {
    hasFlagAndAbbreviation: false,
    list,
    add: (tournamentId, draft) => create(tournamentId, { name: draft.name }),
    // The listed sort order goes back unchanged, so a rename never moves the class.
    update: (entry, draft) => update(entry.id, { name: draft.name, sort_order: (entry as ClassRecord).sort_order }),
    remove,
  };
}

export const classificationKinds: Record<ClassificationType, ClassificationKind> = {
  countries: {
    hasFlagAndAbbreviation: true,
    list: getCountries,
    add: (tournamentId, draft) =>
      createCountry(tournamentId, countryData(draft.name, abbreviationFor(draft.name, draft.abbreviation), draft.flagCode)),
    update: (entry, draft) => updateCountry(entry.id, countryData(draft.name, draft.abbreviation, draft.flagCode)),
    remove: deleteCountry,
  },
  bowClasses: classKind(getBowClasses, createBowClass, updateBowClass, deleteBowClass),
  ageClasses: classKind(getAgeClasses, createAgeClass, updateAgeClass, deleteAgeClass),
};

export function draftOf(entry: ClassificationEntry): ClassificationDraft {
  if ("abbreviation" in entry) {
    return { name: entry.name, abbreviation: entry.abbreviation, flagCode: entry.flag_code ?? undefined };
  }
  return { ...emptyDraft, name: entry.name };
}
