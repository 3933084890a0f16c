import type { Participant, ParticipantFormData } from "@/api/types";
import { participantFormValues, type ParticipantFormValues } from "./participant-form-schema";
import { formAsRead } from "./participant-record";

type FieldName = Exclude<keyof ParticipantFormData & keyof ParticipantFormValues, "score_total">;

// The label of every field a save may change, in the form's order; the total is the stored rounds', never the form's.
const fieldLabelKeys: Record<FieldName, string> = {
  gender: "participant.gender",
  first_name: "participant.firstName",
  last_name: "participant.lastName",
  club: "participant.club",
  group_name: "participant.group",
  country_id: "participant.country",
  bow_class_id: "participant.bowClass",
  age_class_id: "participant.ageClass",
  email: "participant.email",
  phone: "participant.phone",
  paid_date: "participant.paidDate",
  paid_amount: "participant.paidAmount",
  count_20s_r1: "scoring.score20sR1",
  count_18s_r1: "scoring.score18sR1",
  count_20s_r2: "scoring.score20sR2",
  count_18s_r2: "scoring.score18sR2",
  is_active: "participant.active",
  is_paid: "participant.paid",
  has_license: "participant.license",
  is_guest: "participant.guest",
  notes: "participant.notes",
};

/** A field typed into whose stored value was changed elsewhere to another one since it was read. */
export type FieldConflict = {
  name: FieldName;
  labelKey: string;
  /** The stored value in the form's terms, as the field takes it. */
  stored: ParticipantFormValues[FieldName];
  /** The stored value as the organiser reads it. */
  shown: string;
};

// An empty text and none are the same, as the program compares them.
const same = (left: unknown, right: unknown) => (left ?? "") === (right ?? "");

/**
 * The fields that stopped a save, judged as the program judges them: the save
 * changed the field (what it gives is not what it read), and the field now holds
 * neither what was read nor what is given.
 */
export function fieldConflicts(
  given: ParticipantFormData,
  read: ParticipantFormData,
  record: Participant,
  show: (name: FieldName, value: ParticipantFormValues[FieldName]) => string,
): FieldConflict[] {
  const stored = formAsRead(record);
  const values = participantFormValues(record);
  return (Object.keys(fieldLabelKeys) as FieldName[])
    .filter((name) => !same(given[name], read[name]) && !same(stored[name], read[name]) && !same(stored[name], given[name]))
    .map((name) => ({ name, labelKey: fieldLabelKeys[name], stored: values[name], shown: show(name, values[name]) }));
}
