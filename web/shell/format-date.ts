import { currentLanguage } from "./i18n";

/** Shows a YYYY-MM-DD text as DD.MM.YYYY while the interface is German. */
export function formatDisplayDate(date: string | null | undefined): string {
  if (!date) return "";
  const parts = date.split("-");
  if (parts.length !== 3) return date;
  if (currentLanguage() !== "de") return date;
  const [year, month, day] = parts;
  return `${day}.${month}.${year}`;
}

// Today in UTC, which near midnight can differ from the local date.
export function todayUtc(): string {
  return new Date().toISOString().slice(0, 10);
}
