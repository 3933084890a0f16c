import type { ReportEntry } from "@/api/types";

/** The country as a result table shows it: its abbreviation, else its name. */
export const countryText = (entry: Pick<ReportEntry, "country_abbreviation" | "country_name">) =>
  entry.country_abbreviation || entry.country_name;
