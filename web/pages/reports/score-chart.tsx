import { memo, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { chartPalette, scoreAxisLabels, type ChartItem } from "./chart-data";
import { ChartFrame, ChartLegend, ChartWord, GridLines, Shapes } from "./chart-frame";
import { bands, barPath, barsInBand, valueAxis } from "./chart-geometry";

const height = 350;
const margin = { top: 5, right: 5, bottom: 5 };
const valueAxisWidth = 60;
const legendHeight = 24;
// Between an axis and its words.
const tickGap = 8;
const barGap = 2;
// The value axis and the margins, which the groups' room leaves out.
const scoreChartFrame = valueAxisWidth + 2 * margin.right;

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

/** Each group's average and best total as two columns, its bow class written under them. */
export const ScoreChart = memo(function ScoreChart({ items, width }: { items: ChartItem[]; width: number }) {
  const { t } = useTranslation();
  const band = items.length > 0 ? (width - scoreChartFrame) / items.length : width;
  const shortNames = useMemo(() => items.map((item) => item.shortName), [items]);
  const labels = useMemo(() => scoreAxisLabels(shortNames, band, labelWidths()), [shortNames, band]);
  const plot = {
    x: labels.left + valueAxisWidth,
    y: margin.top,
    width: Math.max(0, width - labels.left - valueAxisWidth - margin.right),
    height: height - margin.top - margin.bottom - labels.height - legendHeight,
  };
  const values = valueAxis(Math.max(0, ...items.map((item) => Math.max(item.avgScore, item.topScore))), plot.height);
  const columns = bands(items.length, plot.width);
  const bars = barsInBand(columns.size, 2, barGap);
  const top = (value: number) => plot.y + plot.height - values.at(value);
  const series = [
    { name: t("report.charts.avgScore"), color: chartPalette[0], value: (item: ChartItem) => item.avgScore },
    { name: t("report.charts.topScore"), color: chartPalette[1], value: (item: ChartItem) => item.topScore },
  ];

  return (
    <ChartFrame
      width={width}
      height={height}
      label={t("report.charts.scoreDistribution")}
      count={items.length}
      itemAt={(x, y) => (y >= plot.y && y <= plot.y + plot.height ? columns.at(x - plot.x) : null)}
      anchorOf={(index) => ({ x: plot.x + columns.middle(index), y: top(items[index].topScore) })}
      tipOf={(index) => ({
        title: items[index].name,
        lines: series.map(({ name, color, value }) => ({ name, color, value: String(value(items[index])) })),
      })}
      cursorOf={(index) => ({ x: plot.x + columns.start(index), y: plot.y, width: columns.size, height: plot.height })}
    >
      <Shapes width={width} height={height}>
        <GridLines along="y" at={values.ticks.map(top)} from={plot.x} to={plot.x + plot.width} />
        {series.map(({ color, value }, place) => (
          <g key={place} fill={color}>
            {items.map((item, index) => {
              const x = plot.x + columns.start(index) + bars.offset + place * (bars.width + barGap);
              const y = top(value(item));
              return <path key={index} data-testid="chart-bar" d={barPath({ x, y, width: bars.width, height: plot.y + plot.height - y }, 4, "y")} />;
            })}
          </g>
        ))}
      </Shapes>
      {values.ticks.map((tick) => (
        <ChartWord key={tick} x={plot.x - tickGap} y={top(tick)} anchor="end" className="text-xs">
          {tick}
        </ChartWord>
      ))}
      {items.map((item, index) => (
        <ChartWord
          key={index}
          data-testid="score-axis-label"
          x={plot.x + columns.middle(index)}
          y={plot.y + plot.height + tickGap + (labels.angle === 0 ? 6 : 0)}
          anchor={labels.textAnchor}
          angle={labels.angle}
          style={{ fontSize: labels.fontSize }}
          title={labels.texts[index] === item.shortName ? undefined : item.shortName}
        >
          {labels.texts[index]}
        </ChartWord>
      ))}
      <ChartLegend
        entries={series}
        className="absolute inset-x-0 items-center"
        style={{ bottom: margin.bottom, height: legendHeight }}
      />
    </ChartFrame>
  );
});
