import { BarChart3, PieChart as PieChartIcon, TrendingUp, type LucideIcon } from "lucide-react";
import { memo, type ReactNode, useLayoutEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { useDrawnInSteps } from "@/components/ui/use-drawn-in-steps";
import { paperWidth } from "./printed-pages";
import { classComparisonHeight, type ChartItem } from "./chart-data";
import { ClassComparisonChart } from "./class-comparison-chart";
import { ParticipationChart } from "./participation-chart";
import { ScoreChart } from "./score-chart";

// On paper a chart takes the page's width inside its card's border and padding: the
// engine takes its picture before a chart could follow the paper's width itself.
const paperChartWidth = Math.floor(paperWidth - 2 * 24 - 2);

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

interface ChartCardProps {
  title: string;
  subtitle?: string;
  icon: LucideIcon;
  className?: string;
  /** Whether its chart is drawn yet; until then the card keeps the chart's room, so the page does not move when it comes. */
  drawn: boolean;
  height: number;
  printing: boolean;
  chart: (width: number) => ReactNode;
}

function ChartCard({ title, subtitle, icon: Icon, className, drawn, height, printing, chart }: ChartCardProps) {
  const room = useDrawnWidth();
  const width = printing ? paperChartWidth : room.width;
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
      <CardContent>
        <div ref={room.ref} data-testid="chart-room" style={drawn && width > 0 ? undefined : { height }}>
          {drawn && width > 0 && chart(width)}
        </div>
      </CardContent>
    </Card>
  );
}

// Kept while the page's other state changes: the charts draw only when their items do.
export const ChartsTab = memo(function ChartsTab({ items, printing }: { items: ChartItem[]; printing: boolean }) {
  const { t } = useTranslation();
  // The cards show at once and their charts one per frame after, so that no frame
  // waits for all three; on paper all of them are there before the picture is taken.
  const drawn = useDrawnInSteps(3, { first: 0, step: 1, all: printing });
  return (
    // On paper the charts stand one under the other, each as wide as the page, as blocks:
    // the engine keeps a block whole on a page, where it splits a grid's items anywhere.
    <div className="grid gap-4 lg:grid-cols-2 print:block! print:[&>*+*]:mt-4">
      <ChartCard
        title={t("report.charts.classComparison")}
        subtitle={t("report.charts.avgScorePerClass")}
        icon={TrendingUp}
        className="lg:col-span-2 print:col-span-1!"
        drawn={drawn > 0}
        height={classComparisonHeight(items.length)}
        printing={printing}
        chart={(width) => <ClassComparisonChart items={items} width={width} />}
      />
      <ChartCard
        title={t("report.charts.participationStats")}
        icon={PieChartIcon}
        drawn={drawn > 1}
        height={350}
        printing={printing}
        chart={(width) => <ParticipationChart items={items} width={width} printing={printing} />}
      />
      <ChartCard
        title={t("report.charts.scoreDistribution")}
        icon={BarChart3}
        drawn={drawn > 2}
        height={350}
        printing={printing}
        chart={(width) => <ScoreChart items={items} width={width} />}
      />
    </div>
  );
});
