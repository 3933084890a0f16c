import type { Participant } from "@/api/types";
import { participantDisplayName } from "@/components/participant-labels";

const sortableColumns = ["name", "gender", "club", "country", "bowClass", "ageClass", "score"] as const;
export type SortableColumn = (typeof sortableColumns)[number];

export interface ParticipantSorting {
  column: SortableColumn;
  descending: boolean;
}

const sortValues: Record<SortableColumn, (participant: Participant) => string | number> = {
  name: participantDisplayName,
  gender: (participant) => participant.gender ?? "",
  club: (participant) => participant.club,
  country: (participant) => participant.country_name ?? "",
  bowClass: (participant) => participant.bow_class_name ?? "",
  ageClass: (participant) => participant.age_class_name ?? "",
  score: (participant) => participant.score_total,
};

// Readers expect Ä beside A and "Gruppe 10" after "Gruppe 9" in a table.
const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: "base" });

function compare(a: string | number, b: string | number): number {
  return typeof a === "number" && typeof b === "number" ? a - b : collator.compare(String(a), String(b));
}

/** A click sorts ascending, or descending when that column already sorts ascending. */
export function nextSorting(current: ParticipantSorting | null, column: SortableColumn): ParticipantSorting {
  const descending = current?.column === column && !current.descending;
  return { column, descending };
}

export function sortParticipants(participants: Participant[], sorting: ParticipantSorting | null): Participant[] {
  if (sorting === null) return participants;
  const value = sortValues[sorting.column];
  const direction = sorting.descending ? -1 : 1;
  // Each sort value is made once, not once per comparison: a name is joined from two fields.
  // Equal values keep the list's order, which ends in the row id, so a reload moves no row.
  const keyed = participants.map((participant, read) => ({ participant, key: value(participant), read }));
  keyed.sort((a, b) => direction * compare(a.key, b.key) || a.read - b.read);
  return keyed.map((entry) => entry.participant);
}
