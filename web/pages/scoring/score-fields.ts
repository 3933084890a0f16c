import type { Participant } from "@/api/types";

export type ScoreField =
  | "count_20s_r1"
  | "count_18s_r1"
  | "score_round1"
  | "count_20s_r2"
  | "count_18s_r2"
  | "score_round2";

export type ScoreFieldSpec = { field: ScoreField; headerKey: string; limit: number; isRoundScore: boolean };

// The grid's column order; the limits are those the program accepts.
export const scoreFields: readonly ScoreFieldSpec[] = [
  { field: "count_20s_r1", headerKey: "scoring.score20sR1", limit: 9999, isRoundScore: false },
  { field: "count_18s_r1", headerKey: "scoring.score18sR1", limit: 9999, isRoundScore: false },
  { field: "score_round1", headerKey: "scoring.scoreRound1", limit: 99999, isRoundScore: true },
  { field: "count_20s_r2", headerKey: "scoring.score20sR2", limit: 9999, isRoundScore: false },
  { field: "count_18s_r2", headerKey: "scoring.score18sR2", limit: 9999, isRoundScore: false },
  { field: "score_round2", headerKey: "scoring.scoreRound2", limit: 99999, isRoundScore: true },
];

const limitOf = Object.fromEntries(scoreFields.map(({ field, limit }) => [field, limit])) as Record<ScoreField, number>;

/** One score cell: its participant's row and its field. */
export type CellAddress = { id: string; field: ScoreField };

/** The six cell texts of one row, exactly as shown (digits only, possibly empty). */
export type ScoreDraft = Record<ScoreField, string>;

export const emptyScoreDraft: ScoreDraft = {
  count_20s_r1: "0",
  count_18s_r1: "0",
  score_round1: "0",
  count_20s_r2: "0",
  count_18s_r2: "0",
  score_round2: "0",
};

/** Reads a leading base-10 integer; anything unreadable or negative counts as 0. */
export function parseScore(text: string): number {
  const value = Number.parseInt(text, 10);
  return Number.isNaN(value) || value < 0 ? 0 : value;
}

export const onlyDigits = (text: string) => text.replace(/[^0-9]/g, "");

/**
 * Whether an edit of a cell may go ahead, judged before it changes the text:
 * deleting always may; typing, pasting or dropping only when what comes in has a
 * digit, so a stray letter or sign never replaces the selected number.
 */
export function admitsEdit(inputType: string, incoming: string | null): boolean {
  if (inputType.startsWith("delete")) return true;
  return /[0-9]/.test(incoming ?? "");
}

export const limitScore = (field: ScoreField, value: number) => Math.min(value, limitOf[field]);

export const isOverLimit = (field: ScoreField, text: string) => parseScore(text) > limitOf[field];

export function draftOf(participant: Participant): ScoreDraft {
  return Object.fromEntries(scoreFields.map(({ field }) => [field, String(participant[field])])) as ScoreDraft;
}

/** The six numbers in the order the save takes them, each read and limited. */
export function scoresToSave(draft: ScoreDraft): [number, number, number, number, number, number] {
  const read = (field: ScoreField) => limitScore(field, parseScore(draft[field]));
  return [
    read("count_20s_r1"),
    read("count_18s_r1"),
    read("count_20s_r2"),
    read("count_18s_r2"),
    read("score_round1"),
    read("score_round2"),
  ];
}

/** The total as it will be stored: both round scores read and limited. */
export const draftTotal = (draft: ScoreDraft) => {
  const [, , , , round1, round2] = scoresToSave(draft);
  return round1 + round2;
};

export type ScoreFilters = { bowClassId: string; ageClassId: string; gender: string };

export const noScoreFilters: ScoreFilters = { bowClassId: "", ageClassId: "", gender: "" };

const passes = (wanted: string, value: string | null) => wanted === "" || wanted === value;

export const passesScoreFilters = (participant: Participant, filters: ScoreFilters) =>
  passes(filters.bowClassId, participant.bow_class_id) &&
  passes(filters.ageClassId, participant.age_class_id) &&
  passes(filters.gender, participant.gender);

// The locale's order, as localeCompare gives it, from one collator built once:
// building the comparison for every pair made sorting thousands of names slow.
const byLocale = new Intl.Collator().compare;

/**
 * The rows of the grid: those passing every set filter, by last name, then first
 * name, and participants of the same name in the order of the list as read, which
 * ends in the row id: a reload never moves a row the keyboard goes by.
 */
export function scoreRows(participants: readonly Participant[], filters: ScoreFilters): Participant[] {
  return participants
    .map((participant, read) => ({ participant, read }))
    .filter(({ participant }) => passesScoreFilters(participant, filters))
    .sort(
      (left, right) =>
        byLocale(left.participant.last_name, right.participant.last_name) ||
        byLocale(left.participant.first_name, right.participant.first_name) ||
        left.read - right.read,
    )
    .map(({ participant }) => participant);
}
