import { formatDisplayDate } from "./format-date";

// Dates are typed into text fields, not date inputs: the web view draws a date
// input in the system's form rather than the interface's (on a system in
// English a German organiser reads 03/10/2026 as the third of October, and
// types the day where the field takes the month), and an empty one with
// today's date in full colour.

/** What a date field shows for a stored YYYY-MM-DD date: the interface language's form. */
export const typedDateText = (stored: string | null | undefined) => formatDisplayDate(stored);

const isoDate = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;
const germanDate = /^(\d{1,2})\.(\d{1,2})\.(\d{4})$/;

/**
 * The stored YYYY-MM-DD form of a typed date, written either as DD.MM.YYYY or
 * as YYYY-MM-DD: the empty text for an empty field, null for a text that is no
 * day of the calendar.
 */
export function typedDateValue(text: string): string | null {
  const trimmed = text.trim();
  if (trimmed === "") return "";
  const iso = isoDate.exec(trimmed);
  const german = germanDate.exec(trimmed);
  const parts = iso ? [iso[1], iso[2], iso[3]] : german ? [german[3], german[2], german[1]] : null;
  if (parts === null) return null;
  const [year, month, day] = parts.map(Number);
  const date = new Date(Date.UTC(year, month - 1, day));
  if (date.getUTCFullYear() !== year || date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day) return null;
  return `${parts[0]}-${parts[1].padStart(2, "0")}-${parts[2].padStart(2, "0")}`;
}
