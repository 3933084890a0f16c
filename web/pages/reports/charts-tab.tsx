import { BarChart3, PieChart as PieChartIcon, TrendingUp, type LucideIcon } from "lucide-react";
import { type CSSProperties, memo, type ReactNode, useLayoutEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import {
  Bar,
  BarChart,
  CartesianGrid,
  Cell,
  LabelList,
  Legend,
  Pie,
  PieChart,
  Rectangle,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from "recharts";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { useDrawnInSteps } from "@/components/ui/use-drawn-in-steps";
import { paperWidth } from "./printed-pages";
import { chartPalette, classComparisonHeight, paletteColor, scoreAxisLabels, type ChartItem } from "./chart-data";

// The theme's tokens reach the drawn shapes through classes, so that a theme
// switch recolours them without a new render.
const themedShapes =
  "[&_.recharts-cartesian-grid_line]:stroke-border [&_.recharts-cartesian-axis-tick-value]:fill-muted-foreground";
const mutedText = "var(--color-muted-foreground)";

const tooltipStyle: CSSProperties = {
  borderRadius: 8,
  border: "1px solid var(--color-border)",
  backgroundColor: "var(--color-popover)",
  color: "var(--color-popover-foreground)",
};
const popoverText: CSSProperties = { color: "var(--color-popover-foreground)" };
const hoverCursor = { fill: "var(--color-muted)" };
const legendStyle: CSSProperties = { fontSize: "12px" };
// Many groups would push the legend over the doughnut; it scrolls instead, and on paper,
// where nothing scrolls, it follows the doughnut whole.
const pieLegendStyle: CSSProperties = { ...legendStyle, paddingTop: "12px", maxHeight: 96, overflowY: "auto" };
const axisText = { fontSize: 12 };
const bareAxis = { axisLine: false, tickLine: false } as const;
// Room at the right for the value of the bar that reaches the axis' end.
const classComparisonMargin = { top: 5, right: 48, bottom: 5, left: 5 };
// The score chart's value axis and margins, which the groups' room leaves out.
const scoreChartFrame = 60 + 10;
// On paper a chart takes the page's width inside its card's border and padding: the
// engine takes its picture before a chart could follow the paper's width itself.
const paperChartWidth = Math.floor(paperWidth - 2 * 24 - 2);
// The charts draw once: an animation would draw every bar again in each frame.
const still = { isAnimationActive: false } as const;

// A bar of its own shape is kept also when its value is 0, so its value is still written beside it.
const barShape = (props: object) => <Rectangle {...props} />;

let measuringContext: CanvasRenderingContext2D | null | undefined;
// Labels' widths in the page's font, which is read once for all of them; without
// a canvas, as wide as their letters on average.
function labelWidths(): (label: string) => number {
  measuringContext ??= document.createElement("canvas").getContext("2d");
  const context = measuringContext;
  if (!context) return (label) => label.length * 6.5;
  context.font = `11px ${getComputedStyle(document.body).fontFamily}`;
  return (label) => context.measureText(label).width;
}

// The width an element is drawn at, followed as it changes.
function useDrawnWidth() {
  const ref = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    setWidth(element.clientWidth);
    const observer = new ResizeObserver(() => setWidth(element.clientWidth));
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return { ref, width };
}

function ChartCard({
  title,
  subtitle,
  icon: Icon,
  className,
  children,
}: {
  title: string;
  subtitle?: string;
  icon: LucideIcon;
  className?: string;
  children: ReactNode;
}) {
  return (
    // On paper a chart moves whole to the next page rather than leave its top on this one.
    <Card className={mergeClassNames("print:break-inside-avoid", className)}>
      <CardHeader>
        <CardTitle className="flex items-center gap-2">
          <Icon className="size-5" />
          {title}
        </CardTitle>
        {subtitle && <CardDescription>{subtitle}</CardDescription>}
      </CardHeader>
      <CardContent className={themedShapes}>{children}</CardContent>
    </Card>
  );
}

type ChartWidth = number | "100%";

const ClassComparisonChart = memo(function ClassComparisonChart({ items, width }: { items: ChartItem[]; width: ChartWidth }) {
  const { t } = useTranslation();
  return (
    <ResponsiveContainer width={width} height={classComparisonHeight(items.length)}>
      <BarChart data={items} layout="vertical" margin={classComparisonMargin}>
        <CartesianGrid strokeDasharray="3 3" horizontal={false} />
        <XAxis type="number" tick={axisText} {...bareAxis} />
        {/* Every group has a row of its own, so every name is shown: the chart need not measure them to choose. */}
        <YAxis type="category" dataKey="name" width={180} interval={0} tick={axisText} {...bareAxis} />
        {/* Its bars take their colours from their cells, so the value line has no series colour of its own. */}
        <Tooltip contentStyle={tooltipStyle} itemStyle={popoverText} cursor={hoverCursor} />
        <Bar dataKey="avgScore" name={t("report.charts.avgScore")} barSize={20} radius={[0, 4, 4, 0]} shape={barShape} {...still}>
          {items.map((item, index) => (
            <Cell key={item.name} fill={paletteColor(index)} />
          ))}
          <LabelList dataKey="avgScore" position="right" fontSize={11} fill={mutedText} />
        </Bar>
      </BarChart>
    </ResponsiveContainer>
  );
});

const ParticipationChart = memo(function ParticipationChart({ items, width }: { items: ChartItem[]; width: ChartWidth }) {
  const { t } = useTranslation();
  return (
    <ResponsiveContainer width={width} height={350}>
      <PieChart>
        <Pie
          data={items}
          dataKey="participants"
          nameKey="name"
          cx="50%"
          cy="40%"
          innerRadius={50}
          outerRadius={100}
          paddingAngle={2}
          stroke="none"
          {...still}
        >
          {items.map((item, index) => (
            <Cell key={item.name} fill={paletteColor(index)} />
          ))}
        </Pie>
        <Tooltip
          contentStyle={tooltipStyle}
          formatter={(value, name) => [t("report.charts.participantCount", { count: Number(value) }), name]}
        />
        <Legend layout="horizontal" verticalAlign="bottom" align="center" itemSorter={null} wrapperStyle={pieLegendStyle} />
      </PieChart>
    </ResponsiveContainer>
  );
});

const ScoreChart = memo(function ScoreChart({ items, width, drawnWidth }: { items: ChartItem[]; width: ChartWidth; drawnWidth: number }) {
  const { t } = useTranslation();
  const band = items.length > 0 ? (drawnWidth - scoreChartFrame) / items.length : drawnWidth;
  const shortNames = useMemo(() => items.map((item) => item.shortName), [items]);
  const labels = useMemo(() => scoreAxisLabels(shortNames, band, labelWidths()), [shortNames, band]);
  return (
    <ResponsiveContainer width={width} height={350}>
      <BarChart data={items} barGap={2} margin={{ top: 5, right: 5, bottom: 5, left: labels.left }}>
        <CartesianGrid strokeDasharray="3 3" vertical={false} />
        <XAxis
          dataKey="shortName"
          interval={labels.interval}
          tick={{ fontSize: 11 }}
          angle={labels.angle}
          textAnchor={labels.textAnchor}
          height={labels.height}
          {...bareAxis}
        />
        <YAxis tick={axisText} {...bareAxis} />
        <Tooltip contentStyle={tooltipStyle} cursor={hoverCursor} />
        <Legend itemSorter={null} wrapperStyle={legendStyle} />
        <Bar dataKey="avgScore" name={t("report.charts.avgScore")} fill={chartPalette[0]} radius={[4, 4, 0, 0]} {...still} />
        <Bar dataKey="topScore" name={t("report.charts.topScore")} fill={chartPalette[1]} radius={[4, 4, 0, 0]} {...still} />
      </BarChart>
    </ResponsiveContainer>
  );
});

// A chart not drawn yet keeps its room, so the page does not move when it comes.
const ChartRoom = ({ height }: { height: number }) => <div style={{ height }} />;

// Kept while the page's other state changes: the charts draw only when their items do.
export const ChartsTab = memo(function ChartsTab({ items, printing }: { items: ChartItem[]; printing: boolean }) {
  const { t } = useTranslation();
  const scoreChart = useDrawnWidth();
  // The cards show at once and their charts one per frame after, so that no frame
  // waits for all three; on paper all of them are there before the picture is taken.
  const drawn = useDrawnInSteps(3, { first: 0, step: 1, all: printing });
  // On paper the charts take the page's width, one under the other.
  const width = printing ? paperChartWidth : "100%";
  return (
    // On paper the charts stand one under the other, each as wide as the page.
    <div className="grid gap-4 lg:grid-cols-2 print:grid-cols-1!">
      <ChartCard
        title={t("report.charts.classComparison")}
        subtitle={t("report.charts.avgScorePerClass")}
        icon={TrendingUp}
        className="lg:col-span-2 print:col-span-1!"
      >
        {drawn > 0 ? <ClassComparisonChart items={items} width={width} /> : <ChartRoom height={classComparisonHeight(items.length)} />}
      </ChartCard>

      <ChartCard title={t("report.charts.participationStats")} icon={PieChartIcon} className="print-doughnut">
        {drawn > 1 ? <ParticipationChart items={items} width={width} /> : <ChartRoom height={350} />}
      </ChartCard>

      <ChartCard title={t("report.charts.scoreDistribution")} icon={BarChart3}>
        <div ref={scoreChart.ref} data-testid="score-chart">
          {drawn > 2 ? (
            <ScoreChart items={items} width={width} drawnWidth={printing ? paperChartWidth : scoreChart.width} />
          ) : (
            <ChartRoom height={350} />
          )}
        </div>
      </ChartCard>
    </div>
  );
});
