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

/** How the score chart's bow-class labels stand: turned by `angle`, in `fontSize`, each as `texts` holds it. */
export interface AxisLabelLayout {
  angle: number;
  textAnchor: "middle" | "end";
  height: number;
  /** The chart's margin at the left, wide enough for the first turned label. */
  left: number;
  fontSize: number;
  /** Each label whole, or cut to the longest a label may be with "…" at its end. */
  texts: string[];
}

const labelFont = 11;
const smallestLabelFont = 6;
const lineFactor = 1.25;
const labelLine = lineFactor * labelFont;
const sin30 = 0.5;
const cos30 = Math.sqrt(3) / 2;
// The longest a label is drawn at its full size, in pixels: a longer one ends in "…"
// (the tooltip names the group whole), so the plot keeps its height whatever the names.
export const longestLabel = 110;

/** The text cut at the end, to the longest start that with "…" is at most `room` wide. */
export function shortened(text: string, room: number, textWidth: (text: string) => number): string {
  if (textWidth(text) <= room) return text;
  const letters = [...text];
  let kept = letters.length;
  while (kept > 0 && textWidth(`${letters.slice(0, kept).join("").trimEnd()}…`) > room) kept -= 1;
  return `${letters.slice(0, kept).join("").trimEnd()}…`;
}

/**
 * The score chart's labels upright and centred up to six groups and turned by
 * -30 degrees beyond, as long as they then stay apart: a label wider than its
 * group's room turns, turned labels closer than a line stand upright on their
 * end (-90 degrees), in a smaller size where their lines would touch, so every
 * group keeps its label. `band` is the room of one group in pixels, `textWidth`
 * a label's drawn width at the full size.
 */
export function scoreAxisLabels(labels: string[], band: number, textWidth: (label: string) => number): AxisLabelLayout {
  const texts = labels.map((label) => shortened(label, longestLabel, textWidth));
  const widest = Math.max(0, ...texts.map(textWidth));
  const layout = { texts, fontSize: labelFont, left: 5 };
  if (!slantsLabels(labels.length) && widest <= band - 4) return { ...layout, angle: 0, textAnchor: "middle", height: 30 };
  const slantedHeight = Math.ceil(widest * sin30 + labelFont * cos30 + 8);
  // The first label reaches left past its group's middle, over the value axis (60 wide).
  const left = Math.max(5, Math.ceil(widest * cos30 - band / 2 - 60));
  if (band * sin30 >= labelLine) return { ...layout, angle: -30, textAnchor: "end", height: Math.max(60, slantedHeight), left };
  const fontSize = Math.max(smallestLabelFont, Math.min(labelFont, band / lineFactor));
  const height = Math.max(60, Math.ceil((widest * fontSize) / labelFont + 8));
  return { ...layout, angle: -90, textAnchor: "end", height, fontSize };
}
