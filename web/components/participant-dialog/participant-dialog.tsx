import { Controller, useWatch, type FieldError } from "react-hook-form";
import { useTranslation } from "react-i18next";
import type { Participant } from "@/api/types";
import { genderLabelKeys } from "@/components/participant-labels";
import { Button } from "@/components/ui/button";
import { Checkbox } from "@/components/ui/checkbox";
import { Combobox } from "@/components/ui/combobox";
import { FieldMessage, fieldMessageProps } from "@/components/ui/field-message";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { Input } from "@/components/ui/input";
import { Label } from "@/components/ui/label";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";
import { Textarea } from "@/components/ui/textarea";
import { ChangedElsewhere } from "./changed-elsewhere";
import { CheckInBox } from "./check-in-box";
import { currencySign } from "./participant-form-schema";
import { useParticipantForm } from "./use-participant-form";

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

function RequiredNotice({ fieldId, error }: { fieldId: string; error: FieldError | undefined }) {
  const { t } = useTranslation();
  return <FieldMessage fieldId={fieldId}>{error && t("common.required")}</FieldMessage>;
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
  const { form, choices, checkIn, checkInBusy, loading, busy, conflicts, takeStored, formRound, firstField, formElement, submit, submitAndNew, changeCheckIn } =
    useParticipantForm({ open, onOpenChange, editing, tournamentId, onSuccess });
  const {
    register,
    control,
    formState: { errors },
  } = form;

  const storedTotal = useWatch({ control, name: "score_total" });
  const sign = currencySign(currency);

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      {/* The fields scroll between the title and the buttons, so neither covers a field that takes the focus.
          The box itself clips nothing: its rows already keep the fields' scroller inside it, and a
          scroller clipped to rounded corners costs the compositor a shader and a pass of its own. */}
      <DialogContent className="max-h-[90vh] max-w-[42rem] grid-cols-[minmax(0,1fr)] grid-rows-[auto_minmax(0,1fr)] overflow-visible">
        <DialogHeader>
          <DialogTitle>{t(editing ? "participant.edit" : "participant.add")}</DialogTitle>
          <DialogDescription>
            {editing ? `${editing.first_name} ${editing.last_name}` : t("participant.add")}
          </DialogDescription>
        </DialogHeader>

        {/* The form checks its number fields itself: the engine would refuse Save without a word. */}
        <form
          ref={formElement}
          noValidate
          onSubmit={submit}
          aria-busy={loading}
          className={mergeClassNames("flex min-h-0 flex-col", loading && "pointer-events-none")}
        >
          {/* Half opacity while loading is painted with the fields, inside the scroller, and
              not given to the scroller's layer, which the compositor would blend again. */}
          <div className="-mx-6 min-h-0 flex-1 overflow-y-auto px-6 py-1">
            <div className={mergeClassNames("space-y-4", loading && "opacity-50")}>
              <ChangedElsewhere conflicts={conflicts} onTake={takeStored} />
              <div className="flex items-end justify-between gap-4">
                <div className="space-y-2">
                  <Label htmlFor="gender">{t("participant.gender")}</Label>
                  <Controller
                    control={control}
                    name="gender"
                    render={({ field }) => (
                      <Select value={field.value} onValueChange={field.onChange}>
                        <SelectTrigger id="gender" ref={firstField} className="w-48" {...fieldMessageProps("gender", errors.gender !== undefined)}>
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
                  <RequiredNotice fieldId="gender" error={errors.gender} />
                </div>
                {editing && <CheckInBox state={checkIn} busy={checkInBusy} onChange={changeCheckIn} />}
              </div>

              <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
                <div className="space-y-2">
                  <Label htmlFor="first_name">{t("participant.firstName")} *</Label>
                  <Input id="first_name" {...fieldMessageProps("first_name", errors.first_name !== undefined)} {...register("first_name")} />
                  <RequiredNotice fieldId="first_name" error={errors.first_name} />
                </div>
                <div className="space-y-2">
                  <Label htmlFor="last_name">{t("participant.lastName")} *</Label>
                  <Input id="last_name" {...fieldMessageProps("last_name", errors.last_name !== undefined)} {...register("last_name")} />
                  <RequiredNotice fieldId="last_name" error={errors.last_name} />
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
                    {...fieldMessageProps("paid_date", errors.paid_date !== undefined)}
                    {...register("paid_date")}
                  />
                  <FieldMessage fieldId="paid_date">{errors.paid_date && t("participant.paidDateInvalid")}</FieldMessage>
                </div>
                <div className="space-y-2">
                  <Label htmlFor="paid_amount">
                    {t("participant.paidAmount")} ({sign})
                  </Label>
                  <div className="relative">
                    <span className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 text-sm text-muted-foreground">
                      {sign}
                    </span>
                    <Input
                      id="paid_amount"
                      inputMode="decimal"
                      autoComplete="off"
                      className="pl-7"
                      {...fieldMessageProps("paid_amount", errors.paid_amount !== undefined)}
                      {...register("paid_amount")}
                    />
                  </div>
                  <FieldMessage fieldId="paid_amount">{errors.paid_amount && t("participant.paidAmountInvalid")}</FieldMessage>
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
            </div>
          </div>
          <DialogFooter className={mergeClassNames("-mx-6 -mb-6 mt-3 flex-row flex-wrap justify-end border-t px-6 py-3", loading && "opacity-50")}>
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              {t("common.cancel")}
            </Button>
            {!editing && (
              <Button type="button" variant="secondary" disabled={busy} onClick={() => void submitAndNew()}>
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
