import { z } from "zod";
import type { TournamentFormData } from "@/api/types";
import { todayUtc } from "@/shell/format-date";
import { typedDateText, typedDateValue } from "@/shell/typed-date";

// Nothing is trimmed: a field of one blank passes. The message is the key of
// the translated text shown under a failing field.
const requiredText = z.string().min(1, "common.required");
const requiredDate = requiredText.refine((text) => typedDateValue(text) !== null, "tournament.dateInvalid");

export const wizardTournamentSchema = z.object({
  name: requiredText,
  location: requiredText,
  date: requiredDate,
  organizer: requiredText,
  tournament_director: requiredText,
  referee: requiredText,
});

export type WizardTournamentValues = z.infer<typeof wizardTournamentSchema>;

export function wizardTournamentDefaults(): WizardTournamentValues {
  return { name: "", location: "", date: typedDateText(todayUtc()), organizer: "", tournament_director: "", referee: "" };
}

// Only the six fields go: the program stores its own defaults for the rest.
export function wizardTournamentData(values: WizardTournamentValues): TournamentFormData {
  const { name, location, date, organizer, tournament_director, referee } = values;
  return { name, location, date: typedDateValue(date) ?? date, organizer, tournament_director, referee };
}
