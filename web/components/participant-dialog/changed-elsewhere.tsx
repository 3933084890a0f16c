import { useEffect, useRef } from "react";
import { useTranslation } from "react-i18next";
import { Button } from "@/components/ui/button";
import type { FieldConflict } from "./field-conflicts";

type ChangedElsewhereProps = {
  conflicts: readonly FieldConflict[];
  /** Puts the value stored elsewhere into the field in place of what was typed. */
  onTake: (conflict: FieldConflict) => void;
};

/**
 * The fields typed into that were stored with other values elsewhere meanwhile, each
 * with the stored value beside the typed one until the organiser keeps one: a save
 * keeps what is typed, "take" puts the stored value into the field.
 */
export function ChangedElsewhere({ conflicts, onTake }: ChangedElsewhereProps) {
  const { t } = useTranslation();
  const box = useRef<HTMLDivElement>(null);
  const shown = conflicts.length > 0;
  // It stands above the fields; a save is pressed at the dialog's foot, which may be scrolled far from it.
  useEffect(() => {
    if (shown) box.current?.scrollIntoView?.({ block: "nearest" });
  }, [shown]);
  if (!shown) return null;
  return (
    <div ref={box} role="group" aria-labelledby="changed-elsewhere-title" className="space-y-2 rounded-md border border-destructive p-3 text-sm">
      <p id="changed-elsewhere-title" className="font-medium text-destructive">
        {t("participant.changedElsewhereTitle")}
      </p>
      <ul className="space-y-1">
        {conflicts.map((conflict) => (
          <li key={conflict.name} className="flex flex-wrap items-center justify-between gap-2">
            <span>
              {t(conflict.labelKey)}: <span className="font-medium">{conflict.shown}</span>
            </span>
            <Button
              type="button"
              variant="outline"
              size="sm"
              aria-label={t("participant.takeStoredField", { field: t(conflict.labelKey), value: conflict.shown })}
              onClick={() => onTake(conflict)}
            >
              {t("participant.takeStored")}
            </Button>
          </li>
        ))}
      </ul>
      <p className="text-xs text-muted-foreground">{t("participant.changedElsewhereHint")}</p>
    </div>
  );
}
