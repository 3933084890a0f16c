import type { Participant } from "@/api/types";

const MAX_RESULTS = 10;

const searchedFields = ["first_name", "last_name", "club", "group_name", "email", "phone"] as const;

/** A participant with the texts the search looks in, already in the form both sides are compared in. */
export interface SearchEntry {
  participant: Participant;
  texts: string[];
}

// Imported files often store an accent apart from its letter ("e" and a
// combining acute) where a keyboard types one character: both mean the same
// letter, and in their composed form (NFC) they are the same text too.
const searchForm = (text: string) => text.toLowerCase().normalize("NFC");

/** Made once for each participant, where the list is read, so a letter typed costs only the comparisons. */
export const searchEntry = (participant: Participant): SearchEntry => ({
  participant,
  texts: searchedFields.map((field) => searchForm(participant[field] ?? "")),
});

/** The first ten participants, in list order, with the query (untrimmed, any case) in one of the searched fields. */
export function matchParticipants(entries: readonly SearchEntry[], query: string): Participant[] {
  if (query === "") return [];
  const wanted = searchForm(query);
  const found: Participant[] = [];
  for (const { participant, texts } of entries) {
    if (!texts.some((text) => text.includes(wanted))) continue;
    found.push(participant);
    if (found.length === MAX_RESULTS) break;
  }
  return found;
}
