import type { ReportGroup } from "@/api/types";
import { groupTitleParts } from "./group-title";

// Names are proposed as they are: the save dialog lets the user change them.
export function resultListFileName(reportTypeLabel: string, tournamentName: string): string {
  return `${reportTypeLabel}_${tournamentName}.pdf`;
}

export function certificatesFileName(certificateLabel: string, group: ReportGroup): string {
  return `${[certificateLabel, ...groupTitleParts(group)].join("_")}.pdf`;
}
