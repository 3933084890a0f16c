import { zodResolver } from "@hookform/resolvers/zod";
import { useEffect, useRef, useState } from "react";
import { Controller, useForm, useWatch, type FieldError } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import {
  changedSinceRead,
  checkInParticipant,
  checkOutParticipant,
  createParticipant,
  getParticipant,
  updateParticipant,
} from "@/api/commands";
import type { Participant } from "@/api/types";
import { genderLabelKeys } from "@/components/participant-labels";
import { Button } from "@/components/ui/button";
import { Checkbox } from "@/components/ui/checkbox";
import { Combobox } from "@/components/ui/combobox";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { Input } from "@/components/ui/input";
import { Label } from "@/components/ui/label";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";
import { Textarea } from "@/components/ui/textarea";
import { CheckInBox, type CheckInState } from "./check-in-box";
import {
  carriedOverValues,
  currencySign,
  newParticipantValues,
  participantFormData,
  participantFormSchema,
  participantFormValues,
  type ParticipantFormInput,
  type ParticipantFormValues,
} from "./participant-form-schema";
import { useParticipantChoices } from "./use-participant-choices";

export interface ParticipantDialogProps {
  open: boolean;
  /** Called with false whenever the dialog closes itself (cancel, save, dismissal). */
  onOpenChange: (open: boolean) => void;
  /** The participant to edit; none adds a new one. Read when the dialog opens. */
  participant?: Participant | null;
  /** The tournament a new participant joins and whose lists are offered. */
  tournamentId: string;
  /** The tournament's currency code; it only picks the sign at the amount. */
  currency?: string;
  /** Called after every stored change, so the caller reloads its data. */
  onSuccess?: () => void;
}

const countFields = [
  { name: "count_20s_r1", labelKey: "scoring.score20sR1" },
  { name: "count_18s_r1", labelKey: "scoring.score18sR1" },
  { name: "count_20s_r2", labelKey: "scoring.score20sR2" },
  { name: "count_18s_r2", labelKey: "scoring.score18sR2" },
] as const;

const flagFields = [
  { name: "is_active", labelKey: "participant.active" },
  { name: "is_paid", labelKey: "participant.paid" },
  { name: "has_license", labelKey: "participant.license" },
  { name: "is_guest", labelKey: "participant.guest" },
] as const;

const notCheckedIn: CheckInState = { checkedIn: false, checkedInAt: null };
const checkInOf = (participant: Participant): CheckInState => ({
  checkedIn: participant.checked_in,
  checkedInAt: participant.checked_in_at,
});

function RequiredNotice({ error }: { error: FieldError | undefined }) {
  const { t } = useTranslation();
  if (!error) return null;
  return <p className="text-xs text-destructive">{t("common.required")}</p>;
}

export function ParticipantDialog({
  open,
  onOpenChange,
  participant,
  tournamentId,
  currency = "EUR",
  onSuccess,
}: ParticipantDialogProps) {
  const { t } = useTranslation();
  const editing = participant ?? null;
  const choices = useParticipantChoices(tournamentId);
  const [checkIn, setCheckIn] = useState<CheckInState>(notCheckedIn);
  const [loading, setLoading] = useState(false);
  const [checkInBusy, setCheckInBusy] = useState(false);
  const [saving, setSaving] = useState(false);
  // Each opening and each closing starts a new generation; answers of an older one are dropped.
  const generation = useRef(0);
  // The values shown when an edited participant was opened, to tell what the user changed.
  const opened = useRef<ParticipantFormValues>(newParticipantValues);
  // The `updated_at` of the record the form shows: a save names it, so that it is
  // refused when the participant was changed elsewhere meanwhile (the score grid,
  // another window) instead of storing back what the form read.
  const openedAt = useRef("");
  // Each participant the form starts on gets its searchable selects anew, with no
  // search text left from the one before: the dialog stays mounted between them.
  const [formRound, setFormRound] = useState(0);
  const firstField = useRef<HTMLButtonElement>(null);

  const {
    register,
    control,
    handleSubmit,
    reset,
    formState: { errors },
  } = useForm<ParticipantFormInput, unknown, ParticipantFormValues>({
    resolver: zodResolver(participantFormSchema),
    defaultValues: newParticipantValues,
  });

  useEffect(() => {
    const current = ++generation.current;
    if (!open) return;
    setFormRound((round) => round + 1);
    // The form starts at once from what is known. Keys typed while the lists and
    // the fresh record load reach it (only the pointer is held off), and the
    // fields they changed stay as typed when the fresh record fills the rest.
    opened.current = editing ? participantFormValues(editing) : newParticipantValues;
    openedAt.current = editing?.updated_at ?? "";
    reset(opened.current);
    const isCurrent = () => current === generation.current;
    const opening = async () => {
      setLoading(true);
      await choices.loadAll(isCurrent);
      if (editing) {
        let fresh = editing;
        try {
          fresh = await getParticipant(editing.id);
        } catch {
          // Shown from the given record; a following save reports what went wrong.
        }
        if (!isCurrent()) return;
        startFrom(fresh);
      } else {
        if (!isCurrent()) return;
        setCheckIn(notCheckedIn);
      }
      setLoading(false);
    };
    void opening();
    // Only the moment of opening counts: the inputs are read then, not on later changes.
  }, [open]);

  // The fields the user changed keep what was typed; every other field shows the record.
  function startFrom(record: Participant) {
    opened.current = participantFormValues(record);
    openedAt.current = record.updated_at;
    reset(opened.current, { keepDirtyValues: true });
    setCheckIn(checkInOf(record));
  }

  const store = async (values: ParticipantFormValues) => {
    if (editing) {
      try {
        await updateParticipant(editing.id, participantFormData(values), openedAt.current);
      } catch (error) {
        if (!changedSinceRead(error)) throw error;
        startFrom(await getParticipant(editing.id));
        throw t("participant.changedElsewhere");
      }
      toast.success(t("participant.updatedSuccess"));
    } else {
      await createParticipant(tournamentId, participantFormData(values));
      toast.success(t("participant.createdSuccess"));
    }
  };

  const guarded = (action: (values: ParticipantFormValues) => Promise<void>) => async (values: ParticipantFormValues) => {
    setSaving(true);
    try {
      await action(values);
    } catch (error) {
      toast.error(String(error));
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

  const changeCheckIn = async (checkedIn: boolean) => {
    if (!editing) return;
    setCheckInBusy(true);
    try {
      if (checkedIn) {
        await checkInParticipant(editing.id);
        toast.success(t("participant.checkedInSuccess"));
      } else {
        await checkOutParticipant(editing.id);
        toast.success(t("participant.checkedOutSuccess"));
      }
      // The switch stored a new `updated_at`, which a following save names.
      startFrom(await getParticipant(editing.id));
      onSuccess?.();
    } catch (error) {
      toast.error(String(error));
    } finally {
      setCheckInBusy(false);
    }
  };

  const storedTotal = useWatch({ control, name: "score_total" });
  const sign = currencySign(currency);
  const busy = saving || loading;

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] max-w-[42rem] grid-cols-[minmax(0,1fr)] overflow-y-auto">
        <DialogHeader>
          <DialogTitle>{t(editing ? "participant.edit" : "participant.add")}</DialogTitle>
          <DialogDescription>
            {editing ? `${editing.first_name} ${editing.last_name}` : t("participant.add")}
          </DialogDescription>
        </DialogHeader>

        <form
          onSubmit={handleSubmit(save)}
          aria-busy={loading}
          className={mergeClassNames("space-y-4", loading && "pointer-events-none opacity-50")}
        >
          <div className="flex items-end justify-between gap-4">
            <div className="space-y-2">
              <Label htmlFor="gender">{t("participant.gender")}</Label>
              <Controller
                control={control}
                name="gender"
                render={({ field }) => (
                  <Select value={field.value} onValueChange={field.onChange}>
                    <SelectTrigger id="gender" ref={firstField} className="w-48">
                      <SelectValue placeholder={t("participant.gender")} />
                    </SelectTrigger>
                    <SelectContent>
                      {Object.entries(genderLabelKeys).map(([value, labelKey]) => (
                        <SelectItem key={value} value={value}>
                          {t(labelKey)}
                        </SelectItem>
                      ))}
                    </SelectContent>
                  </Select>
                )}
              />
              <RequiredNotice error={errors.gender} />
            </div>
            {editing && <CheckInBox state={checkIn} busy={checkInBusy} onChange={changeCheckIn} />}
          </div>

          <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
            <div className="space-y-2">
              <Label htmlFor="first_name">{t("participant.firstName")} *</Label>
              <Input id="first_name" {...register("first_name")} />
              <RequiredNotice error={errors.first_name} />
            </div>
            <div className="space-y-2">
              <Label htmlFor="last_name">{t("participant.lastName")} *</Label>
              <Input id="last_name" {...register("last_name")} />
              <RequiredNotice error={errors.last_name} />
            </div>
            <div className="space-y-2">
              <Label htmlFor="club">{t("participant.club")}</Label>
              <Controller
                control={control}
                name="club"
                render={({ field }) => (
                  <Combobox
                    key={formRound}
                    id="club"
                    options={choices.options.clubs}
                    value={field.value}
                    onChange={(value) => field.onChange(value ?? "")}
                    placeholder={t("participant.club")}
                    freeText
                  />
                )}
              />
            </div>
            <div className="space-y-2">
              <Label htmlFor="group_name">{t("participant.group")}</Label>
              <Input id="group_name" {...register("group_name")} />
            </div>
          </div>

          <div className="grid grid-cols-1 gap-4 md:grid-cols-3">
            {(
              [
                { name: "country_id", labelKey: "participant.country", options: choices.options.countries, create: choices.addCountry },
                { name: "bow_class_id", labelKey: "participant.bowClass", options: choices.options.bowClasses, create: choices.addBowClass },
                { name: "age_class_id", labelKey: "participant.ageClass", options: choices.options.ageClasses, create: choices.addAgeClass },
              ] as const
            ).map((choice) => (
              <div key={choice.name} className="space-y-2">
                <Label htmlFor={choice.name}>{t(choice.labelKey)}</Label>
                <Controller
                  control={control}
                  name={choice.name}
                  render={({ field }) => (
                    <Combobox
                      key={formRound}
                      id={choice.name}
                      options={choice.options}
                      value={field.value}
                      onChange={field.onChange}
                      placeholder={t(choice.labelKey)}
                      onCreateNew={choice.create}
                    />
                  )}
                />
              </div>
            ))}
          </div>

          <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
            <div className="space-y-2">
              <Label htmlFor="email">{t("participant.email")}</Label>
              <Input id="email" type="email" {...register("email")} />
            </div>
            <div className="space-y-2">
              <Label htmlFor="phone">{t("participant.phone")}</Label>
              <Input id="phone" {...register("phone")} />
            </div>
          </div>

          <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
            <div className="space-y-2">
              <Label htmlFor="paid_date">{t("participant.paidDate")}</Label>
              <Input
                id="paid_date"
                autoComplete="off"
                placeholder={t("participant.paidDateFormat")}
                aria-invalid={errors.paid_date !== undefined}
                {...register("paid_date")}
              />
              {errors.paid_date && <p className="text-xs text-destructive">{t("participant.paidDateInvalid")}</p>}
            </div>
            <div className="space-y-2">
              <Label htmlFor="paid_amount">
                {t("participant.paidAmount")} ({sign})
              </Label>
              <div className="relative">
                <span className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 text-sm text-muted-foreground">
                  {sign}
                </span>
                <Input id="paid_amount" type="number" step="0.01" className="pl-7" {...register("paid_amount")} />
              </div>
            </div>
          </div>

          {editing && (
            <div className="grid grid-cols-2 gap-4 md:grid-cols-5">
              <div className="space-y-2">
                <Label htmlFor="score_total" className="font-bold">
                  {t("scoring.total")}
                </Label>
                {/* Shown only: the stored total goes back unchanged from the form's values. */}
                <Input id="score_total" type="number" disabled className="bg-muted" value={String(storedTotal ?? 0)} readOnly />
              </div>
              {countFields.map((field) => (
                <div key={field.name} className="space-y-2">
                  <Label htmlFor={field.name}>{t(field.labelKey)}</Label>
                  <Input id={field.name} type="number" min={0} {...register(field.name)} />
                </div>
              ))}
            </div>
          )}

          <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
            {flagFields.map((flag) => (
              <Controller
                key={flag.name}
                control={control}
                name={flag.name}
                render={({ field }) => (
                  <div className="flex items-center gap-2">
                    <Checkbox id={flag.name} checked={field.value} onCheckedChange={(checked) => field.onChange(checked === true)} />
                    <Label htmlFor={flag.name}>{t(flag.labelKey)}</Label>
                  </div>
                )}
              />
            ))}
          </div>

          <div className="space-y-2">
            <Label htmlFor="notes">{t("participant.notes")}</Label>
            <Textarea id="notes" rows={3} {...register("notes")} />
          </div>

          {/* Stays at the foot of the dialog's box while the fields scroll under it. */}
          <DialogFooter className="sticky bottom-0 -mx-6 -mb-6 border-t bg-background px-6 py-4">
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              {t("common.cancel")}
            </Button>
            {!editing && (
              <Button type="button" variant="secondary" disabled={busy} onClick={() => void handleSubmit(saveAndNew)()}>
                {t("participant.saveAndNew")}
              </Button>
            )}
            <Button type="submit" disabled={busy}>
              {t("common.save")}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
