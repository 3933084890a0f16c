import type { FieldErrors, UseFormRegister } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { FieldMessage, fieldMessageProps } from "@/components/ui/field-message";
import { Input } from "@/components/ui/input";
import { Label } from "@/components/ui/label";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import type { WizardTournamentValues } from "./wizard-tournament-schema";

// In reading order; a field across the width stands alone on its row.
const fields = [
  { name: "name", labelKey: "tournament.name", wide: true },
  { name: "location", labelKey: "tournament.location", wide: false },
  { name: "date", labelKey: "tournament.date", wide: false },
  { name: "organizer", labelKey: "tournament.organizer", wide: true },
  { name: "tournament_director", labelKey: "tournament.tournamentDirector", wide: false },
  { name: "referee", labelKey: "tournament.referee", wide: false },
] as const;

const placeholderKeys: Partial<Record<(typeof fields)[number]["name"], string>> = {
  name: "wizard.tournament.placeholder",
  date: "tournament.dateFormat",
};

export interface TournamentStepProps {
  register: UseFormRegister<WizardTournamentValues>;
  errors: FieldErrors<WizardTournamentValues>;
}

export function TournamentStep({ register, errors }: TournamentStepProps) {
  const { t } = useTranslation();
  return (
    <div className="grid grid-cols-2 gap-4">
      {fields.map((field) => {
        const message = errors[field.name]?.message;
        const id = `wizard-${field.name}`;
        const placeholderKey = placeholderKeys[field.name];
        return (
          <div key={field.name} className={mergeClassNames("space-y-2", field.wide && "col-span-2")}>
            <Label htmlFor={id}>{t(field.labelKey)} *</Label>
            <Input
              id={id}
              {...fieldMessageProps(id, message !== undefined)}
              placeholder={placeholderKey && t(placeholderKey)}
              autoComplete={field.name === "date" ? "off" : undefined}
              {...register(field.name)}
            />
            <FieldMessage fieldId={id} className="text-sm">
              {message && t(message)}
            </FieldMessage>
          </div>
        );
      })}
    </div>
  );
}
