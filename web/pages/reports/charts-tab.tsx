import { BarChart3, PieChart as PieChartIcon, TrendingUp, type LucideIcon } from "lucide-react";
import type { CSSProperties, ReactNode } from "react";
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
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from "recharts";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import { chartPalette, classComparisonHeight, paletteColor, slantsLabels, type ChartItem } from "./chart-data";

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
// Many groups would push the legend over the doughnut; it scrolls instead.
const pieLegendStyle: CSSProperties = { ...legendStyle, paddingTop: "12px", maxHeight: 96, overflowY: "auto" };
const axisText = { fontSize: 12 };
const bareAxis = { axisLine: false, tickLine: false } as const;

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
    <Card className={className}>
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

export function ChartsTab({ items }: { items: ChartItem[] }) {
  const { t } = useTranslation();
  const avgScoreName = t("report.charts.avgScore");
  const slanted = slantsLabels(items.length);
  return (
    <div className="grid gap-4 lg:grid-cols-2">
      <ChartCard
        title={t("report.charts.classComparison")}
        subtitle={t("report.charts.avgScorePerClass")}
        icon={TrendingUp}
        className="lg:col-span-2"
      >
        <ResponsiveContainer width="100%" height={classComparisonHeight(items.length)}>
          <BarChart data={items} layout="vertical">
            <CartesianGrid strokeDasharray="3 3" horizontal={false} />
            <XAxis type="number" tick={axisText} {...bareAxis} />
            <YAxis type="category" dataKey="name" width={180} tick={axisText} {...bareAxis} />
            {/* Its bars take their colours from their cells, so the value line has no series colour of its own. */}
            <Tooltip contentStyle={tooltipStyle} itemStyle={popoverText} cursor={hoverCursor} />
            <Bar dataKey="avgScore" name={avgScoreName} barSize={20} radius={[0, 4, 4, 0]}>
              {items.map((item, index) => (
                <Cell key={item.name} fill={paletteColor(index)} />
              ))}
              <LabelList dataKey="avgScore" position="right" fontSize={11} fill={mutedText} />
            </Bar>
          </BarChart>
        </ResponsiveContainer>
      </ChartCard>

      <ChartCard title={t("report.charts.participationStats")} icon={PieChartIcon}>
        <ResponsiveContainer width="100%" height={350}>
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
      </ChartCard>

      <ChartCard title={t("report.charts.scoreDistribution")} icon={BarChart3}>
        <ResponsiveContainer width="100%" height={350}>
          <BarChart data={items} barGap={2}>
            <CartesianGrid strokeDasharray="3 3" vertical={false} />
            <XAxis
              dataKey="shortName"
              interval={0}
              tick={{ fontSize: 11 }}
              angle={slanted ? -30 : 0}
              textAnchor={slanted ? "end" : "middle"}
              height={slanted ? 60 : 30}
              {...bareAxis}
            />
            <YAxis tick={axisText} {...bareAxis} />
            <Tooltip contentStyle={tooltipStyle} cursor={hoverCursor} />
            <Legend itemSorter={null} wrapperStyle={legendStyle} />
            <Bar dataKey="avgScore" name={avgScoreName} fill={chartPalette[0]} radius={[4, 4, 0, 0]} />
            <Bar dataKey="topScore" name={t("report.charts.topScore")} fill={chartPalette[1]} radius={[4, 4, 0, 0]} />
          </BarChart>
        </ResponsiveContainer>
      </ChartCard>
    </div>
  );
}
