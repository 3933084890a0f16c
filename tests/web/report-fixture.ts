import type { ReportData, ReportEntry, ReportGroup } from "@/api/types";

let nextId = 0;

export function reportEntry(overrides: Partial<ReportEntry> = {}): ReportEntry {
  nextId += 1;
  return {
    placement: 1,
    participant_id: `p-${nextId}`,
    first_name: "Anna",
    last_name: "Berger",
    club: "BSV Waldhausen",
    gender: "female",
    country_name: "Österreich",
    country_abbreviation: "AUT",
    country_flag_code: "at",
    bow_class_name: "Recurve",
    age_class_name: "Erwachsene",
    count_20s_r1: 5,
    count_18s_r1: 4,
    count_20s_r2: 3,
    count_18s_r2: 2,
    score_round1: 150,
    score_round2: 151,
    score_total: 301,
    has_license: true,
    is_guest: false,
    ...overrides,
  };
}

export function reportGroup(overrides: Partial<ReportGroup> = {}): ReportGroup {
  return { bow_class: "Recurve", age_class: "Erwachsene", gender: "Weiblich", entries: [], ...overrides };
}

export function reportData(overrides: Partial<ReportData> = {}): ReportData {
  const groups = overrides.groups ?? [];
  return {
    tournament_name: "Frühjahrsturnier",
    tournament_location: "Waldhausen",
    tournament_date: "2026-06-14",
    tournament_organizer: "BSV Waldhausen",
    tournament_director: "Eva Berg",
    referee: "Jan Roth",
    generated_at: "2026-06-14 16:30:00",
    total_participants: groups.reduce((total, group) => total + group.entries.length, 0),
    groups,
    ...overrides,
  };
}

/** A group of `count` entries ranked 1..count with falling totals. */
export function rankedGroup(count: number, overrides: Partial<ReportGroup> = {}): ReportGroup {
  const entries = Array.from({ length: count }, (_, index) =>
    reportEntry({ placement: index + 1, last_name: `Schütze${index + 1}`, score_total: 400 - index }),
  );
  return reportGroup({ entries, ...overrides });
}

/** Groups "Klasse0", "Klasse1", … of the given sizes, with entries placed 1, 2, … and filled in by `entry`. */
export function sizedGroups(sizes: number[], entry: (group: number, index: number) => Partial<ReportEntry>): ReportGroup[] {
  return sizes.map((size, group) =>
    reportGroup({
      bow_class: `Klasse${group}`,
      entries: Array.from({ length: size }, (_, index) => reportEntry({ placement: index + 1, ...entry(group, index) })),
    }),
  );
}
