import { z } from "zod";
import type { Tournament, TournamentFormData } from "@/api/types";
import { todayUtc } from "@/shell/format-date";
import { typedDateText, typedDateValue } from "@/shell/typed-date";

// Blanks count as characters: a name of one blank is accepted. The message is
// a fixed word, shown untranslated in both languages; a date that is no day of
// the calendar is named by a translated text.
const requiredText = z.string().min(1, "required");
const requiredDate = requiredText.refine((text) => typedDateValue(text) !== null, "tournament.dateInvalid");

export const tournamentFormSchema = z.object({
  name: requiredText,
  location: requiredText,
  date: requiredDate,
  description: z.string().optional(),
  organizer: requiredText,
  tournament_director: requiredText,
  referee: requiredText,
  currency: z.string().default("EUR"),
});

export type TournamentFormInput = z.input<typeof tournamentFormSchema>;
export type TournamentFormValues = z.output<typeof tournamentFormSchema>;

export function tournamentFormDefaults(tournament: Tournament | null): TournamentFormValues {
  if (tournament === null) {
    return {
      name: "",
      location: "",
      date: typedDateText(todayUtc()),
      description: "",
      organizer: "",
      tournament_director: "",
      referee: "",
      currency: "EUR",
    };
  }
  return {
    name: tournament.name,
    location: tournament.location,
    date: typedDateText(tournament.date),
    description: tournament.description ?? "",
    organizer: tournament.organizer,
    tournament_director: tournament.tournament_director,
    referee: tournament.referee,
    currency: tournament.currency || "EUR",
  };
}

// The description always goes as a text, so a saved tournament stores an empty
// one rather than none; the logo is never sent from here.
export function tournamentFormData(values: TournamentFormValues): TournamentFormData {
  return { ...values, date: typedDateValue(values.date) ?? values.date, description: values.description ?? "" };
}
