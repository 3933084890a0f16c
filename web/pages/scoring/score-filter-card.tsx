import { Funnel } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { AgeClass, BowClass } from "@/api/types";
import { genderLabelKeys } from "@/components/participant-labels";
import { badgeVariants } from "@/components/ui/badge";
import { Card, CardContent } from "@/components/ui/card";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";
import type { ScoreFilters } from "./score-fields";

// The select's own entry for "no filter"; the page keeps the empty text instead.
const ALL = "__all__";

type Option = { value: string; label: string };

type FilterSelectProps = {
  value: string;
  allLabel: string;
  options: readonly Option[];
  ariaLabel: string;
  onChange: (value: string) => void;
};

function FilterSelect({ value, allLabel, options, ariaLabel, onChange }: FilterSelectProps) {
  return (
    <Select value={value === "" ? ALL : value} onValueChange={(chosen) => onChange(chosen === ALL ? "" : chosen)}>
      <SelectTrigger className="w-[200px]" aria-label={ariaLabel}>
        <SelectValue placeholder={allLabel} />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value={ALL}>{allLabel}</SelectItem>
        {options.map((option) => (
          <SelectItem key={option.value} value={option.value}>
            {option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

export type ScoreFilterCardProps = {
  bowClasses: BowClass[];
  ageClasses: AgeClass[];
  filters: ScoreFilters;
  onChange: (filters: ScoreFilters) => void;
};

export function ScoreFilterCard({ bowClasses, ageClasses, filters, onChange }: ScoreFilterCardProps) {
  const { t } = useTranslation();
  const classOptions = (classes: BowClass[]) => classes.map(({ id, name }) => ({ value: id, label: name }));
  const filterSelects = [
    { key: "bowClassId", allKey: "scoring.allBowClasses", labelKey: "participant.bowClass", options: classOptions(bowClasses), badge: "default" },
    { key: "ageClassId", allKey: "scoring.allAgeClasses", labelKey: "participant.ageClass", options: classOptions(ageClasses), badge: "outline" },
    {
      key: "gender",
      allKey: "scoring.allGenders",
      labelKey: "participant.gender",
      options: Object.entries(genderLabelKeys).map(([value, key]) => ({ value, label: t(key) })),
      badge: "outline",
    },
  ] as const;
  const set = (key: keyof ScoreFilters, value: string) => onChange({ ...filters, [key]: value });
  const labelOf = (options: readonly Option[], value: string) =>
    options.find((option) => option.value === value)?.label ?? value;

  return (
    <Card>
      <CardContent className="flex flex-wrap items-center gap-4 pt-6">
        <div className="flex items-center gap-2 text-sm font-medium">
          <Funnel className="size-4 text-muted-foreground" />
          {t("scoring.filterByClass")}
        </div>
        {filterSelects.map(({ key, allKey, labelKey, options }) => (
          <FilterSelect
            key={key}
            value={filters[key]}
            allLabel={t(allKey)}
            options={options}
            ariaLabel={t(labelKey)}
            onChange={(value) => set(key, value)}
          />
        ))}
        {filterSelects
          .filter(({ key }) => filters[key] !== "")
          .map(({ key, options, badge }) => (
            <button
              key={key}
              type="button"
              className={mergeClassNames(badgeVariants({ variant: badge }), "cursor-pointer")}
              onClick={() => set(key, "")}
            >
              {labelOf(options, filters[key])} ×
            </button>
          ))}
      </CardContent>
    </Card>
  );
}
