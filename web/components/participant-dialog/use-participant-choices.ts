import { useCallback, useState } from "react";
import {
  createAgeClass,
  createBowClass,
  createCountry,
  getAgeClasses,
  getBowClasses,
  getCountries,
  getDistinctClubs,
} from "@/api/commands";
import type { ClassRecord, Country } from "@/api/types";
import type { ComboboxOption } from "@/components/ui/combobox";
import { showFailure } from "@/shell/failures";
import { countryAbbreviation } from "./participant-form-schema";

export interface ParticipantChoices {
  clubs: ComboboxOption[];
  countries: ComboboxOption[];
  bowClasses: ComboboxOption[];
  ageClasses: ComboboxOption[];
}

const classOption = (entry: ClassRecord): ComboboxOption => ({ value: entry.id, label: entry.name });
const countryOption = (country: Country): ComboboxOption => ({
  value: country.id,
  label: `${country.name} (${country.abbreviation})`,
});

// A failed creation is shown here and passed on, so the select stays open with the typed text.
async function reported<T>(create: () => Promise<T>): Promise<T> {
  try {
    return await create();
  } catch (error) {
    showFailure(error);
    throw error;
  }
}

/** The dialog's four choice lists, kept between openings, and the creation of missing entries. */
export function useParticipantChoices(tournamentId: string) {
  const [clubs, setClubs] = useState<string[]>([]);
  const [countries, setCountries] = useState<Country[]>([]);
  const [bowClasses, setBowClasses] = useState<ClassRecord[]>([]);
  const [ageClasses, setAgeClasses] = useState<ClassRecord[]>([]);

  // All four or none: a failing call leaves every list as it was. What it gives shows
  // the lists; the opening runs it with the record's answer, so the form is drawn once.
  const readAll = useCallback(async (isCurrent: () => boolean): Promise<() => void> => {
    try {
      const lists = await Promise.all([
        getCountries(tournamentId),
        getBowClasses(tournamentId),
        getAgeClasses(tournamentId),
        getDistinctClubs(tournamentId),
      ]);
      return () => {
        setCountries(lists[0]);
        setBowClasses(lists[1]);
        setAgeClasses(lists[2]);
        setClubs(lists[3]);
      };
    } catch (error) {
      if (isCurrent()) showFailure(error);
      return () => undefined;
    }
  }, [tournamentId]);

  const reloadClubs = useCallback(async () => {
    try {
      setClubs(await getDistinctClubs(tournamentId));
    } catch {
      // The old club list still serves; the new club is only missing from it.
    }
  }, [tournamentId]);

  const addCountry = (name: string) =>
    reported(async () => {
      const country = await createCountry(tournamentId, { name, abbreviation: countryAbbreviation(name) });
      setCountries((list) => [...list, country]);
      return country.id;
    });

  const addBowClass = (name: string) =>
    reported(async () => {
      const created = await createBowClass(tournamentId, { name, sort_order: bowClasses.length });
      setBowClasses((list) => [...list, created]);
      return created.id;
    });

  const addAgeClass = (name: string) =>
    reported(async () => {
      const created = await createAgeClass(tournamentId, { name, sort_order: ageClasses.length });
      setAgeClasses((list) => [...list, created]);
      return created.id;
    });

  const options: ParticipantChoices = {
    clubs: clubs.map((club) => ({ value: club, label: club })),
    countries: countries.map(countryOption),
    bowClasses: bowClasses.map(classOption),
    ageClasses: ageClasses.map(classOption),
  };

  return { options, readAll, reloadClubs, addCountry, addBowClass, addAgeClass };
}
