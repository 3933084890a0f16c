import { FileText, Trophy, Users, type LucideIcon } from "lucide-react";
import type { ReportType } from "@/api/types";

export const reportTypeLabelKeys: Record<ReportType, string> = {
  overall: "report.overall",
  winners: "report.winners",
  guests: "report.guests",
};

// The tool bar's buttons, in the order they are shown.
export const reportTypeButtons: readonly { type: ReportType; icon: LucideIcon }[] = [
  { type: "overall", icon: FileText },
  { type: "winners", icon: Trophy },
  { type: "guests", icon: Users },
];
