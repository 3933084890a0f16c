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

/** How the score chart's bow-class labels stand: turned by `angle`, every `interval + 1`th shown. */
export interface AxisLabelLayout {
  angle: number;
  textAnchor: "middle" | "end";
  height: number;
  interval: number;
  /** The chart's margin at the left, wide enough for the first turned label. */
  left: number;
}

const labelFont = 11;
const labelLine = 1.25 * labelFont;
const sin30 = 0.5;
const cos30 = Math.sqrt(3) / 2;

/**
 * The score chart's labels upright and centred up to six groups and turned by
 * -30 degrees beyond, as long as they then stay apart: a label wider than its
 * group's room turns, turned labels closer than a line stand upright on their
 * end (-90 degrees), and where even those would touch only every so many are
 * shown. `band` is the room of one group in pixels, `textWidth` a label's drawn width.
 */
export function scoreAxisLabels(labels: string[], band: number, textWidth: (label: string) => number): AxisLabelLayout {
  const widest = Math.max(0, ...labels.map(textWidth));
  if (!slantsLabels(labels.length) && widest <= band - 4) return { angle: 0, textAnchor: "middle", height: 30, interval: 0, left: 5 };
  const slantedHeight = Math.ceil(widest * sin30 + labelFont * cos30 + 8);
  // The first label reaches left past its group's middle, over the value axis (60 wide).
  const left = Math.max(5, Math.ceil(widest * cos30 - band / 2 - 60));
  if (band * sin30 >= labelLine) return { angle: -30, textAnchor: "end", height: Math.max(60, slantedHeight), interval: 0, left };
  const interval = band >= labelLine ? 0 : Math.ceil(labelLine / Math.max(band, 1)) - 1;
  return { angle: -90, textAnchor: "end", height: Math.max(60, Math.ceil(widest + 8)), interval, left: 5 };
}
