import type { ClassRecord, Country, Participant } from "@/api/types";
import { ImportSession } from "@/pages/participants/import-session";
import type { ImportWorker } from "@/pages/participants/open-import-worker";

// Shares the command mocking of the tournament tests; load it after the same vi.mock lines.
export { answerCommands, callsOf, commandNames, resetTournamentStore, tournament } from "./tournaments-fixture";

/** The argument of `update_score` that carries each score field. */
export const scoreArguments = {
  count_20s_r1: "count20sR1",
  count_18s_r1: "count18sR1",
  score_round1: "scoreRound1",
  count_20s_r2: "count20sR2",
  count_18s_r2: "count18sR2",
  score_round2: "scoreRound2",
} as const;

export function participant(overrides: Partial<Participant> = {}): Participant {
  return {
    id: "p-1",
    tournament_id: "t-1",
    first_name: "Anna",
    last_name: "Berger",
    club: "BSV Waldhausen",
    country_id: null,
    bow_class_id: null,
    age_class_id: null,
    group_name: null,
    gender: "female",
    has_license: false,
    is_guest: false,
    is_active: true,
    is_paid: false,
    paid_date: null,
    paid_amount: 0,
    email: null,
    phone: null,
    count_20s_r1: 0,
    count_18s_r1: 0,
    count_20s_r2: 0,
    count_18s_r2: 0,
    score_round1: 0,
    score_round2: 0,
    score_total: 0,
    notes: null,
    checked_in: false,
    checked_in_at: null,
    created_at: "2026-01-01 10:00:00",
    updated_at: "2026-01-01 10:00:00",
    country_name: null,
    country_abbreviation: null,
    country_flag_code: null,
    bow_class_name: null,
    age_class_name: null,
    ...overrides,
  };
}

export function country(overrides: Partial<Country> = {}): Country {
  return {
    id: "c-1",
    tournament_id: "t-1",
    name: "Österreich",
    abbreviation: "AT",
    flag_code: "at",
    created_at: "2026-01-01 10:00:00",
    updated_at: "2026-01-01 10:00:00",
    ...overrides,
  };
}

export function classRecord(overrides: Partial<ClassRecord> = {}): ClassRecord {
  return {
    id: "k-1",
    tournament_id: "t-1",
    name: "Recurve",
    sort_order: 1,
    created_at: "2026-01-01 10:00:00",
    updated_at: "2026-01-01 10:00:00",
    ...overrides,
  };
}

/** The import's worker, run on the test's own thread. */
export function inThreadImportWorker(): ImportWorker {
  const session = new ImportSession();
  return { request: (request) => session.answer(request), end: () => {} };
}
