import { z } from "zod";
import type { Participant, ParticipantFormData } from "@/api/types";
import { paidDateText, paidDateValue } from "./paid-date";

// Names are not trimmed: a single blank is a name. The message is a code that
// the dialog shows through the translation of "common.required".
const requiredMessage = "required";
const requiredText = z.string().min(1, requiredMessage);
const invalidDateMessage = "invalidDate";

// Inputs hand over text; an empty text counts as 0, a text that is no number fails.
const count = z.coerce.number().min(0).optional();

export const participantFormSchema = z.object({
  first_name: requiredText,
  last_name: requiredText,
  club: z.string().default(""),
  country_id: z.string().optional(),
  bow_class_id: z.string().optional(),
  age_class_id: z.string().optional(),
  group_name: z.string().optional(),
  gender: requiredText,
  has_license: z.boolean(),
  is_guest: z.boolean(),
  is_active: z.boolean(),
  is_paid: z.boolean(),
  paid_date: z
    .string()
    .optional()
    .refine((text) => text === undefined || paidDateValue(text) !== null, invalidDateMessage),
  paid_amount: z.coerce.number().optional(),
  email: z.string().optional(),
  phone: z.string().optional(),
  notes: z.string().optional(),
  count_20s_r1: count,
  count_18s_r1: count,
  count_20s_r2: count,
  count_18s_r2: count,
  score_total: count,
});

export type ParticipantFormInput = z.input<typeof participantFormSchema>;
export type ParticipantFormValues = z.output<typeof participantFormSchema>;

// "No choice" is the empty text, never undefined: the form's reset keeps a
// field's previous value where it is handed undefined, so one participant's
// country or class would show on the next one opened.
export const newParticipantValues: ParticipantFormValues = {
  first_name: "",
  last_name: "",
  club: "",
  country_id: "",
  bow_class_id: "",
  age_class_id: "",
  group_name: "",
  gender: "male",
  has_license: false,
  is_guest: false,
  is_active: true,
  is_paid: false,
  paid_date: "",
  paid_amount: 0,
  email: "",
  phone: "",
  notes: "",
  count_20s_r1: 0,
  count_18s_r1: 0,
  count_20s_r2: 0,
  count_18s_r2: 0,
  score_total: 0,
};

export function participantFormValues(participant: Participant): ParticipantFormValues {
  return {
    first_name: participant.first_name,
    last_name: participant.last_name,
    club: participant.club,
    country_id: participant.country_id ?? "",
    bow_class_id: participant.bow_class_id ?? "",
    age_class_id: participant.age_class_id ?? "",
    group_name: participant.group_name ?? "",
    gender: participant.gender ?? "",
    has_license: participant.has_license,
    is_guest: participant.is_guest,
    is_active: participant.is_active,
    is_paid: participant.is_paid,
    paid_date: paidDateText(participant.paid_date),
    paid_amount: participant.paid_amount ?? 0,
    email: participant.email ?? "",
    phone: participant.phone ?? "",
    notes: participant.notes ?? "",
    count_20s_r1: participant.count_20s_r1 ?? 0,
    count_18s_r1: participant.count_18s_r1 ?? 0,
    count_20s_r2: participant.count_20s_r2 ?? 0,
    count_18s_r2: participant.count_18s_r2 ?? 0,
    score_total: participant.score_total ?? 0,
  };
}

/** The values that a following new participant keeps after "Save & New". */
export function carriedOverValues(saved: ParticipantFormValues): ParticipantFormValues {
  return {
    ...newParticipantValues,
    country_id: saved.country_id ?? "",
    bow_class_id: saved.bow_class_id ?? "",
    age_class_id: saved.age_class_id ?? "",
    gender: saved.gender,
    group_name: saved.group_name ?? "",
  };
}

const optionalTextKeys = ["country_id", "bow_class_id", "age_class_id", "group_name", "email", "phone", "notes"] as const;

// Optional texts left empty are left out of the record, so the program stores none.
export function participantFormData(values: ParticipantFormValues): ParticipantFormData {
  const data: ParticipantFormData = {
    first_name: values.first_name,
    last_name: values.last_name,
    club: values.club ?? "",
    gender: values.gender,
    has_license: values.has_license,
    is_guest: values.is_guest,
    is_active: values.is_active,
    is_paid: values.is_paid,
    paid_amount: values.paid_amount ?? 0,
    count_20s_r1: values.count_20s_r1 ?? 0,
    count_18s_r1: values.count_18s_r1 ?? 0,
    count_20s_r2: values.count_20s_r2 ?? 0,
    count_18s_r2: values.count_18s_r2 ?? 0,
    score_total: values.score_total ?? 0,
  };
  for (const key of optionalTextKeys) {
    const value = values[key];
    if (value !== undefined && value !== "") data[key] = value;
  }
  const paidDate = paidDateValue(values.paid_date ?? "");
  if (paidDate) data.paid_date = paidDate;
  return data;
}

export function currencySign(currency: string): string {
  return currency === "USD" ? "$" : "€";
}

/** A new country's abbreviation: its first two characters in capitals. */
export function countryAbbreviation(name: string): string {
  return Array.from(name).slice(0, 2).join("").toUpperCase();
}

/** The stored check-in stamp is UTC without a zone mark. */
export function checkInInstant(stamp: string): Date {
  return new Date(`${stamp.replace(" ", "T")}Z`);
}
