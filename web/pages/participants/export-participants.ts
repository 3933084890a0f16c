import type { TFunction } from "i18next";
import type { Participant, Tournament } from "@/api/types";
import { safeFileName } from "@/shell/file-paths";
import { todayUtc } from "@/shell/format-date";
import { loadSpreadsheetLibrary, saveWorkbook } from "./spreadsheet-file";

type Cell = string | number;

const exportColumns: { headerKey: string; value: (participant: Participant, yesNo: (flag: boolean) => string) => Cell }[] = [
  { headerKey: "participant.firstName", value: (p) => p.first_name },
  { headerKey: "participant.lastName", value: (p) => p.last_name },
  { headerKey: "participant.club", value: (p) => p.club },
  // The stored value, so the sheet reads the same whatever the interface language.
  { headerKey: "participant.gender", value: (p) => p.gender ?? "" },
  { headerKey: "participant.country", value: (p) => p.country_name ?? "" },
  { headerKey: "participant.bowClass", value: (p) => p.bow_class_name ?? "" },
  { headerKey: "participant.ageClass", value: (p) => p.age_class_name ?? "" },
  { headerKey: "participant.group", value: (p) => p.group_name ?? "" },
  { headerKey: "scoring.score20sR1", value: (p) => p.count_20s_r1 },
  { headerKey: "scoring.score18sR1", value: (p) => p.count_18s_r1 },
  { headerKey: "scoring.score20sR2", value: (p) => p.count_20s_r2 },
  { headerKey: "scoring.score18sR2", value: (p) => p.count_18s_r2 },
  { headerKey: "scoring.total", value: (p) => p.score_total },
  { headerKey: "participant.license", value: (p, yesNo) => yesNo(p.has_license) },
  { headerKey: "participant.guest", value: (p, yesNo) => yesNo(p.is_guest) },
  { headerKey: "participant.paid", value: (p, yesNo) => yesNo(p.is_paid) },
  { headerKey: "participant.active", value: (p, yesNo) => yesNo(p.is_active) },
  { headerKey: "participant.checkIn", value: (p, yesNo) => yesNo(p.checked_in) },
];

/** The header row and one row per participant, in the order given. */
export function participantExportRows(participants: Participant[], t: TFunction): Cell[][] {
  const yesNo = (flag: boolean) => t(flag ? "common.yes" : "common.no");
  return [
    exportColumns.map((column) => t(column.headerKey)),
    ...participants.map((participant) => exportColumns.map((column) => column.value(participant, yesNo))),
  ];
}

export function exportFileName(tournamentName: string, title: string, date: string): string {
  return safeFileName(`${tournamentName}_${title}_${date}.xlsx`);
}

/** Writes the whole list to a spreadsheet; false when there was nothing to write or the user cancelled. */
export async function exportParticipantsXlsx(
  tournament: Tournament | null,
  participants: Participant[],
  t: TFunction,
): Promise<boolean> {
  if (tournament === null || participants.length === 0) return false;
  const title = t("participant.title");
  return saveWorkbook(t("participant.export"), exportFileName(tournament.name, title, todayUtc()), async () => {
    const { utils } = await loadSpreadsheetLibrary();
    const workbook = utils.book_new();
    utils.book_append_sheet(workbook, utils.aoa_to_sheet(participantExportRows(participants, t)), title);
    return workbook;
  });
}
