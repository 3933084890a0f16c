import { zodResolver } from "@hookform/resolvers/zod";
import { X } from "lucide-react";
import { useRef } from "react";
import { Controller, useForm } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { activateTournament, createTournament, updateTournament } from "@/api/commands";
import type { Tournament, TournamentFormData } from "@/api/types";
import { Button } from "@/components/ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { FieldMessage, fieldMessageProps } from "@/components/ui/field-message";
import { Input } from "@/components/ui/input";
import { Label } from "@/components/ui/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";
import { Textarea } from "@/components/ui/textarea";
import { showFailure } from "@/shell/failures";
import {
  tournamentFormData,
  tournamentFormDefaults,
  tournamentFormSchema,
  type TournamentFormInput,
  type TournamentFormValues,
} from "./tournament-form-schema";

export interface TournamentFormProps {
  tournament: Tournament | null;
  onClose: () => void;
}

const requiredFields = [
  { name: "name", labelKey: "tournament.name" },
  { name: "location", labelKey: "tournament.location" },
  { name: "date", labelKey: "tournament.date" },
  { name: "organizer", labelKey: "tournament.organizer" },
  { name: "tournament_director", labelKey: "tournament.tournamentDirector" },
  { name: "referee", labelKey: "tournament.referee" },
] as const;

const currencies = [
  { value: "EUR", label: "Euro (€)" },
  { value: "USD", label: "Dollar ($)" },
];

// A tournament created by an earlier save whose activation failed, with the data
// it holds: saving again must finish that one rather than create another.
interface CreatedTournament {
  id: string;
  data: string;
}

export function TournamentForm({ tournament, onClose }: TournamentFormProps) {
  const { t } = useTranslation();
  const created = useRef<CreatedTournament | null>(null);
  const {
    register,
    control,
    handleSubmit,
    formState: { errors, isSubmitting },
  } = useForm<TournamentFormInput, unknown, TournamentFormValues>({
    resolver: zodResolver(tournamentFormSchema),
    defaultValues: tournamentFormDefaults(tournament),
  });

  const createAndActivate = async (data: TournamentFormData) => {
    const sent = JSON.stringify(data);
    if (created.current === null) {
      const tournament = await createTournament(data);
      created.current = { id: tournament.id, data: sent };
    } else if (created.current.data !== sent) {
      await updateTournament(created.current.id, data);
      created.current.data = sent;
    }
    await activateTournament(created.current.id);
  };

  const save = async (values: TournamentFormValues) => {
    const data = tournamentFormData(values);
    try {
      if (tournament) await updateTournament(tournament.id, data);
      else await createAndActivate(data);
    } catch (error) {
      showFailure(error);
      return;
    }
    toast.success(t("common.success"));
    onClose();
  };

  return (
    <Card>
      <CardHeader className="flex-row items-center justify-between space-y-0">
        <CardTitle>{t(tournament ? "tournament.edit" : "tournament.create")}</CardTitle>
        <Button type="button" variant="ghost" size="icon" onClick={onClose} aria-label={t("common.cancel")}>
          <X />
        </Button>
      </CardHeader>
      <CardContent>
        <form onSubmit={handleSubmit(save)} noValidate className="space-y-4">
          <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
            {requiredFields.map((field) => {
              const message = errors[field.name]?.message;
              const isDate = field.name === "date";
              return (
                <div key={field.name} className="space-y-2">
                  <Label htmlFor={`tournament-${field.name}`}>{t(field.labelKey)} *</Label>
                  <Input
                    id={`tournament-${field.name}`}
                    autoComplete={isDate ? "off" : undefined}
                    placeholder={isDate ? t("tournament.dateFormat") : undefined}
                    {...fieldMessageProps(`tournament-${field.name}`, errors[field.name] !== undefined)}
                    {...register(field.name)}
                  />
                  <FieldMessage fieldId={`tournament-${field.name}`} className="text-sm">
                    {message && t(message, { defaultValue: message })}
                  </FieldMessage>
                </div>
              );
            })}
          </div>
          <div className="space-y-2">
            <Label htmlFor="tournament-currency">{t("tournament.currency")}</Label>
            <Controller
              control={control}
              name="currency"
              render={({ field }) => (
                <Select value={field.value} onValueChange={field.onChange}>
                  <SelectTrigger id="tournament-currency">
                    <SelectValue />
                  </SelectTrigger>
                  <SelectContent>
                    {currencies.map((currency) => (
                      <SelectItem key={currency.value} value={currency.value}>
                        {currency.label}
                      </SelectItem>
                    ))}
                  </SelectContent>
                </Select>
              )}
            />
          </div>
          <div className="space-y-2">
            <Label htmlFor="tournament-description">{t("tournament.description")}</Label>
            <Textarea id="tournament-description" rows={3} {...register("description")} />
          </div>
          <div className="flex justify-end gap-2">
            <Button type="button" variant="outline" onClick={onClose}>
              {t("common.cancel")}
            </Button>
            <Button type="submit" disabled={isSubmitting}>
              {t("common.save")}
            </Button>
          </div>
        </form>
      </CardContent>
    </Card>
  );
}
