import { z } from "zod";
import type { Participant, ParticipantFormData } from "@/api/types";
import { typedDateText, typedDateValue } from "@/shell/typed-date";
import { isAmount, paidAmountText, paidAmountValue } from "./paid-amount";

// Names are not trimmed: a single blank is a name. The messages are codes that
// the dialog shows through its translations ("common.required" for the first).
const requiredMessage = "required";
const invalidDateMessage = "invalidDate";
const invalidAmountMessage = "invalidAmount";

/**
 * One field of the form: the rule a save checks it by, its value for a new
 * participant, the value it shows for a stored record, and what a save sends
 * of it (undefined leaves the key out of the record, so the program stores none).
 */
interface FormField<Schema extends z.ZodType, Stored, Sent> {
  schema: Schema;
  fresh: z.output<Schema>;
  read: (stored: Stored) => z.output<Schema>;
  send: (value: z.output<Schema>) => Sent;
  /** The following new participant starts with the value after "Save & New". */
  keptForNext?: true;
}

const field = <Schema extends z.ZodType, Stored, Sent>(described: FormField<Schema, Stored, Sent>) => described;

const keptForNext = <Described extends object>(described: Described) => ({ ...described, keptForNext: true as const });

const requiredText = (fresh: string) =>
  field({
    schema: z.string().min(1, requiredMessage),
    fresh,
    read: (stored: string | null) => stored ?? "",
    send: (value) => value,
  });

// "No choice" and "nothing typed" are the empty text, never undefined: the
// form's reset keeps a field's previous value where it is handed undefined, so
// one participant's country or class would show on the next one opened.
const optionalText = () =>
  field({
    schema: z.string().optional(),
    fresh: "",
    read: (stored: string | null) => stored ?? "",
    send: (value) => (value === undefined || value === "" ? undefined : value),
  });

const flag = (fresh: boolean) =>
  field({ schema: z.boolean(), fresh, read: (stored: boolean) => stored, send: (value) => value });

// Inputs hand over text; an empty text counts as 0, a text that is no number fails.
const count = () =>
  field({
    schema: z.coerce.number().min(0).optional(),
    fresh: 0,
    read: (stored: number | null) => stored ?? 0,
    send: (value) => value ?? 0,
  });

// What ties a field to its member of the stored record and of the record a save
// sends: a member left out of the table, or a field that reads or sends another
// kind of value than its member holds, does not compile.
type FieldOfRecords<Name extends keyof ParticipantFormData> = {
  read: (stored: Participant[Name]) => unknown;
  send: (value: never) => ParticipantFormData[Name];
};

// In the order of the record a save sends: the keys always sent, then those
// left out when empty.
const participantFields = {
  first_name: requiredText(""),
  last_name: requiredText(""),
  // Sent as the empty text when there is no club, never left out.
  club: field({ schema: z.string().default(""), fresh: "", read: (stored: string) => stored, send: (value) => value }),
  gender: keptForNext(requiredText("male")),
  has_license: flag(false),
  is_guest: flag(false),
  is_active: flag(true),
  is_paid: flag(false),
  paid_amount: field({
    schema: z.string().refine(isAmount, invalidAmountMessage),
    fresh: "0",
    read: paidAmountText,
    send: paidAmountValue,
  }),
  count_20s_r1: count(),
  count_18s_r1: count(),
  count_20s_r2: count(),
  count_18s_r2: count(),
  score_total: count(),
  country_id: keptForNext(optionalText()),
  bow_class_id: keptForNext(optionalText()),
  age_class_id: keptForNext(optionalText()),
  group_name: keptForNext(optionalText()),
  email: optionalText(),
  phone: optionalText(),
  notes: optionalText(),
  paid_date: field({
    schema: z
      .string()
      .optional()
      .refine((text) => text === undefined || typedDateValue(text) !== null, invalidDateMessage),
    fresh: "",
    read: typedDateText,
    send: (value) => typedDateValue(value ?? "") || undefined,
  }),
} satisfies { [Name in keyof ParticipantFormData]-?: FieldOfRecords<Name> };

type Fields = typeof participantFields;
type FieldName = keyof Fields;

// Each field's functions take their own field's values, which the table's types
// hold; gone over all at once, the values are handed on as the field's own.
type AnyField = FormField<z.ZodType, never, unknown>;
const fieldList = Object.entries(participantFields) as [FieldName, AnyField][];

const byField = <Value>(pick: (field: AnyField, name: FieldName) => Value) =>
  Object.fromEntries(fieldList.map(([name, described]) => [name, pick(described, name)]));

export const participantFormSchema = z.object(
  byField((described) => described.schema) as { [Name in FieldName]: Fields[Name]["schema"] },
);

export type ParticipantFormInput = z.input<typeof participantFormSchema>;
export type ParticipantFormValues = z.output<typeof participantFormSchema>;

export const newParticipantValues = byField((described) => described.fresh) as ParticipantFormValues;

export function participantFormValues(participant: Participant): ParticipantFormValues {
  return byField((described, name) => described.read(participant[name] as never)) as ParticipantFormValues;
}

/** The values that a following new participant keeps after "Save & New". */
export function carriedOverValues(saved: ParticipantFormValues): ParticipantFormValues {
  const kept = fieldList
    .filter(([, described]) => described.keptForNext)
    .map(([name, described]) => [name, saved[name] ?? described.fresh]);
  return { ...newParticipantValues, ...Object.fromEntries(kept) };
}

export function participantFormData(values: ParticipantFormValues): ParticipantFormData {
  const data: Record<string, unknown> = {};
  for (const [name, described] of fieldList) {
    const sent = described.send(values[name] as never);
    if (sent !== undefined) data[name] = sent;
  }
  return data as unknown as ParticipantFormData;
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
