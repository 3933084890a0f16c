import { zodResolver } from "@hookform/resolvers/zod";
import { useEffect, useRef, useState, type BaseSyntheticEvent } from "react";
import { useForm } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { checkInParticipant, checkOutParticipant, getParticipant } from "@/api/commands";
import type { Participant, ParticipantFormData } from "@/api/types";
import { genderLabelKeys } from "@/components/participant-labels";
import { showFailure } from "@/shell/failures";
import { useLatestRequest } from "@/shell/latest-request";
import type { CheckInState } from "./check-in-box";
import {
  carriedOverValues,
  newParticipantValues,
  participantFormData,
  participantFormSchema,
  participantFormValues,
  type ParticipantFormInput,
  type ParticipantFormValues,
} from "./participant-form-schema";
import { fieldConflicts, type FieldConflict } from "./field-conflicts";
import { formAsRead, freshRecord, storeParticipant } from "./participant-record";
import { unreadableNumbers } from "./unreadable-numbers";
import { useParticipantChoices } from "./use-participant-choices";

export interface ParticipantFormOptions {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The participant edited, or null for a new one. */
  editing: Participant | null;
  tournamentId: string;
  onSuccess?: () => void;
}

const notCheckedIn: CheckInState = { checkedIn: false, checkedInAt: null };
const checkInOf = (participant: Participant): CheckInState => ({
  checkedIn: participant.checked_in,
  checkedInAt: participant.checked_in_at,
});

const storedMessageKeys = { created: "participant.createdSuccess", updated: "participant.updatedSuccess" } as const;

const checkInSwitches = {
  in: { store: checkInParticipant, messageKey: "participant.checkedInSuccess" },
  out: { store: checkOutParticipant, messageKey: "participant.checkedOutSuccess" },
} as const;

/**
 * The participant dialog's form and what it does: it starts from the record when
 * the dialog opens, stores it (Save, and Save & New for a new participant) and
 * switches the check-in.
 */
export function useParticipantForm({ open, onOpenChange, editing, tournamentId, onSuccess }: ParticipantFormOptions) {
  const { t } = useTranslation();
  const choices = useParticipantChoices(tournamentId);
  const [checkIn, setCheckIn] = useState<CheckInState>(notCheckedIn);
  const [loading, setLoading] = useState(false);
  const [checkInBusy, setCheckInBusy] = useState(false);
  const [saving, setSaving] = useState(false);
  // The fields whose save was refused, changed elsewhere meanwhile, beside what is typed.
  const [conflicts, setConflicts] = useState<FieldConflict[]>([]);
  // Each opening and each closing starts a new generation; answers of an older one are dropped.
  const generations = useLatestRequest();
  // The record the form shows as a form, which a save names as what it read.
  const readForm = useRef<ParticipantFormData | null>(null);
  // Each participant the form starts on gets its searchable selects anew, with no
  // search text left from the one before: the dialog stays mounted between them.
  const [formRound, setFormRound] = useState(0);
  const firstField = useRef<HTMLButtonElement>(null);
  const formElement = useRef<HTMLFormElement>(null);

  const form = useForm<ParticipantFormInput, unknown, ParticipantFormValues>({
    resolver: zodResolver(participantFormSchema),
    defaultValues: newParticipantValues,
  });
  const { reset, handleSubmit, setValue } = form;
  // Read while drawing, so that the form keeps the fields typed into up to date for startFrom.
  const { dirtyFields } = form.formState;

  useEffect(() => {
    const isCurrent = generations.start();
    if (!open) return;
    setFormRound((round) => round + 1);
    setConflicts([]);
    // The form starts at once from what is known. Keys typed while the lists and
    // the fresh record load reach it (only the pointer is held off), and the
    // fields they changed stay as typed when the fresh record fills the rest.
    readForm.current = editing && formAsRead(editing);
    reset(editing ? participantFormValues(editing) : newParticipantValues);
    // The lists and the fresh record are read at the same time and shown together:
    // each answer shown on its own redrew the whole dialog once more.
    const opening = async () => {
      setLoading(true);
      const [showLists, fresh] = await Promise.all([choices.readAll(isCurrent), editing ? freshRecord(editing) : null]);
      if (!isCurrent()) return;
      showLists();
      if (fresh) startFrom(fresh);
      else setCheckIn(notCheckedIn);
      setLoading(false);
    };
    void opening();
    // Only the moment of opening counts: the inputs are read then, not on later changes.
  }, [open]);

  // The fields the user changed keep what was typed, named by a save as read where
  // they were typed over, unless `asRead` says the record is what they are typed over
  // now; every other field shows the record.
  function startFrom(record: Participant, asRead: "untyped" | "all" = "untyped") {
    const read: ParticipantFormData = formAsRead(record);
    const before = readForm.current;
    if (before && asRead === "untyped") {
      for (const name of Object.keys(dirtyFields) as (keyof ParticipantFormData)[]) {
        if (name in before) Object.assign(read, { [name]: before[name] });
        else delete read[name];
      }
    }
    readForm.current = read;
    reset(participantFormValues(record), { keepDirtyValues: true });
    setCheckIn(checkInOf(record));
  }

  const show = (name: FieldConflict["name"], value: FieldConflict["stored"]) => {
    const chosen = { country_id: choices.options.countries, bow_class_id: choices.options.bowClasses, age_class_id: choices.options.ageClasses };
    if (typeof value === "boolean") return t(value ? "common.yes" : "common.no");
    if (value === undefined || value === "") return "—";
    if (name in chosen) return chosen[name as keyof typeof chosen].find((option) => option.value === value)?.label ?? String(value);
    if (name === "gender" && genderLabelKeys[String(value)]) return t(genderLabelKeys[String(value)]);
    return String(value);
  };

  const store = async (values: ParticipantFormValues) => {
    const read = readForm.current ?? (editing && formAsRead(editing));
    const target = editing && read ? { id: editing.id, read } : { tournamentId };
    const outcome = await storeParticipant(target, values);
    if (outcome.kind === "changedElsewhere") {
      // What is typed now is typed over what is stored now: saving again keeps it.
      setConflicts(read ? fieldConflicts(participantFormData(values), read, outcome.stored, show) : []);
      startFrom(outcome.stored, "all");
      throw t("participant.changedElsewhere");
    }
    setConflicts([]);
    toast.success(t(storedMessageKeys[outcome.kind]));
  };

  const takeStored = (conflict: FieldConflict) => {
    setValue(conflict.name, conflict.stored, { shouldDirty: true });
    setConflicts((shown) => shown.filter(({ name }) => name !== conflict.name));
  };

  const guarded = (action: (values: ParticipantFormValues) => Promise<void>) => async (values: ParticipantFormValues) => {
    setSaving(true);
    try {
      await action(values);
    } catch (error) {
      showFailure(error);
    } finally {
      setSaving(false);
    }
  };

  const save = guarded(async (values) => {
    await store(values);
    onOpenChange(false);
    onSuccess?.();
  });

  const saveAndNew = guarded(async (values) => {
    await store(values);
    reset(carriedOverValues(values));
    setFormRound((round) => round + 1);
    // The button pressed is disabled while it saves, which left the focus on the page.
    firstField.current?.focus();
    onSuccess?.();
    void choices.reloadClubs();
  });

  // A number field whose text the engine cannot read hands the form an empty value,
  // which would be stored as 0 (and the engine's own refusal of Save shows nothing
  // in this window): the save is refused here, naming the fields, before either button sends.
  const readableFirst = (send: (event?: BaseSyntheticEvent) => Promise<void>) => async (event?: BaseSyntheticEvent) => {
    const unreadable = formElement.current ? unreadableNumbers(formElement.current) : [];
    if (unreadable.length === 0) return send(event);
    event?.preventDefault();
    unreadable[0].field.focus();
    toast.error(t("participant.unreadableNumbers", { fields: unreadable.map(({ label }) => label).join(", ") }));
  };

  const changeCheckIn = async (checkedIn: boolean) => {
    if (!editing) return;
    const change = checkInSwitches[checkedIn ? "in" : "out"];
    setCheckInBusy(true);
    try {
      await change.store(editing.id);
      toast.success(t(change.messageKey));
      startFrom(await getParticipant(editing.id));
      onSuccess?.();
    } catch (error) {
      showFailure(error);
    } finally {
      setCheckInBusy(false);
    }
  };

  return {
    form,
    choices,
    checkIn,
    checkInBusy,
    loading,
    busy: saving || loading,
    conflicts,
    takeStored,
    formRound,
    firstField,
    formElement,
    submit: readableFirst(handleSubmit(save)),
    submitAndNew: readableFirst(handleSubmit(saveAndNew)),
    changeCheckIn,
  };
}
