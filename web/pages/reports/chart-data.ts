import type { ReportData } from "@/api/types";
import { formatGroupTitle } from "./group-title";

export const chartPalette = [
  "hsl(142, 70%, 45%)",
  "hsl(200, 70%, 50%)",
  "hsl(250, 60%, 55%)",
  "hsl(40, 80%, 50%)",
  "hsl(300, 50%, 55%)",
  "hsl(170, 60%, 45%)",
  "hsl(20, 80%, 50%)",
  "hsl(280, 60%, 50%)",
] as const;

export const paletteColor = (index: number) => chartPalette[index % chartPalette.length];

export interface ChartItem {
  name: string;
  shortName: string;
  participants: number;
  avgScore: number;
  topScore: number;
}

export function buildChartData(report: ReportData | null): ChartItem[] {
  if (!report) return [];
  return report.groups.map((group) => {
    const totals = group.entries.map((entry) => entry.score_total);
    const sum = totals.reduce((total, score) => total + score, 0);
    return {
      name: formatGroupTitle(group),
      shortName: group.bow_class,
      participants: totals.length,
      // Math.round takes halves upwards, as the averages should.
      avgScore: totals.length === 0 ? 0 : Math.round(sum / totals.length),
      topScore: totals.length === 0 ? 0 : Math.max(...totals),
    };
  });
}

// Sizes that follow the number of groups.
export const classComparisonHeight = (items: number) => Math.max(300, 50 * items);
export const slantsLabels = (items: number) => items > 6;
