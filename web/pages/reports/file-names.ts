import type { ReportGroup } from "@/api/types";
import { safeFileName } from "@/shell/file-paths";
import { groupTitleParts } from "./group-title";

// Names are proposed as they are, but for what a file name cannot hold: the save
// dialog lets the user change them.
export function resultListFileName(reportTypeLabel: string, tournamentName: string): string {
  return safeFileName(`${reportTypeLabel}_${tournamentName}.pdf`);
}

export function certificatesFileName(certificateLabel: string, group: ReportGroup): string {
  return safeFileName(`${[certificateLabel, ...groupTitleParts(group)].join("_")}.pdf`);
}
