import { LogIn } from "lucide-react";
import type { ReactNode } from "react";
import type { TFunction } from "i18next";
import type { Participant } from "@/api/types";
import { FlagImage } from "@/components/flags/flag-image";
import { genderLabelKeys, participantDisplayName } from "@/components/participant-labels";
import { Badge } from "@/components/ui/badge";
import type { SortableColumn } from "./participant-sorting";

/** The texts every row shows, translated once per language instead of once per row. */
export interface RowTexts {
  actions: string;
  genders: Record<string, string>;
  paid: string;
  guest: string;
  license: string;
  checkedIn: string;
  inactive: string;
}

const missing = <span className="text-muted-foreground">-</span>;

function classBadge(name: string | null) {
  return name ? <Badge variant="secondary">{name}</Badge> : missing;
}

function statusBadges(participant: Participant, texts: RowTexts) {
  const { is_paid, is_guest, has_license, checked_in, is_active } = participant;
  return (
    <>
      {is_paid && <Badge variant="success">{texts.paid}</Badge>}
      {is_guest && <Badge variant="outline">{texts.guest}</Badge>}
      {has_license && <Badge>{texts.license}</Badge>}
      {checked_in && (
        <Badge variant="secondary" className="gap-1">
          <LogIn className="size-3" />
          {texts.checkedIn}
        </Badge>
      )}
      {!is_active && <Badge variant="destructive">{texts.inactive}</Badge>}
    </>
  );
}

interface Column {
  headerKey: string;
  sortBy?: SortableColumn;
  // Fixed shares of the width: with only some rows drawn, columns sized by
  // their content would change width while the table scrolls. From a window of
  // 1536 on, the status takes more of it, for all five badges side by side.
  width: string;
  cell: (participant: Participant, texts: RowTexts) => ReactNode;
  cellClassName?: string;
}

export const columns: Column[] = [
  {
    headerKey: "common.name",
    sortBy: "name",
    width: "w-[15%] 2xl:w-[10.5%]",
    cell: participantDisplayName,
    cellClassName: "wrap-break-word font-medium",
  },
  {
    headerKey: "participant.gender",
    sortBy: "gender",
    width: "w-[12%] 2xl:w-[7.5%]",
    cell: (participant, texts) => {
      const label = participant.gender === null ? undefined : texts.genders[participant.gender];
      return label ? <Badge variant="outline">{label}</Badge> : missing;
    },
  },
  { headerKey: "participant.club", sortBy: "club", width: "w-[12%] 2xl:w-[11%]", cell: (participant) => participant.club, cellClassName: "wrap-break-word" },
  {
    headerKey: "participant.country",
    sortBy: "country",
    width: "w-[8.5%] 2xl:w-[8%]",
    cell: (participant) =>
      participant.country_abbreviation ? (
        <>
          <FlagImage code={participant.country_flag_code} className="mr-2 align-middle" />
          <Badge variant="outline" className="align-middle">
            {participant.country_abbreviation}
          </Badge>
        </>
      ) : (
        missing
      ),
    cellClassName: "whitespace-nowrap",
  },
  { headerKey: "participant.bowClass", sortBy: "bowClass", width: "w-[12%] 2xl:w-[10%]", cell: (participant) => classBadge(participant.bow_class_name) },
  { headerKey: "participant.ageClass", sortBy: "ageClass", width: "w-[11.5%] 2xl:w-[9%]", cell: (participant) => classBadge(participant.age_class_name) },
  {
    headerKey: "participant.score",
    sortBy: "score",
    width: "w-[9%] 2xl:w-[5.5%]",
    cell: (participant) => (participant.score_total > 0 ? participant.score_total : "-"),
    cellClassName: "font-mono",
  },
  // The badges sit in the cell itself, one element fewer per row, and wrap like words.
  {
    headerKey: "participant.status",
    width: "w-[12%] 2xl:w-[24.5%]",
    cell: statusBadges,
    cellClassName: "[&>*]:my-0.5 [&>*]:mr-1 [&>*]:align-middle",
  },
];

export const rowTexts = (t: TFunction): RowTexts => ({
  actions: t("common.actions"),
  genders: Object.fromEntries(Object.entries(genderLabelKeys).map(([gender, key]) => [gender, t(key)])),
  paid: t("participant.paid"),
  guest: t("participant.guest"),
  license: t("participant.license"),
  checkedIn: t("participant.filters.checkedIn"),
  inactive: t("participant.filters.inactive"),
});
