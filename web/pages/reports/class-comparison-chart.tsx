import { memo } from "react";
import { useTranslation } from "react-i18next";
import { classComparisonHeight, paletteColor, type ChartItem } from "./chart-data";
import { ChartFrame, ChartWord, GridLines, Shapes } from "./chart-frame";
import { bands, barPath, valueAxis } from "./chart-geometry";

// Room at the right for the value of the bar that reaches the axis' end.
const margin = { top: 5, right: 48, bottom: 5, left: 5 };
const nameWidth = 180;
const axisHeight = 30;
const barThickness = 20;
// Between an axis and its words.
const tickGap = 8;
// A name's line: the small type, set solid.
const nameLine = 12;

/** The average of each group as a horizontal bar, with its name at the left and its value at the bar's end. */
export const ClassComparisonChart = memo(function ClassComparisonChart({ items, width }: { items: ChartItem[]; width: number }) {
  const { t } = useTranslation();
  const height = classComparisonHeight(items.length);
  const plot = {
    x: margin.left + nameWidth,
    y: margin.top,
    width: Math.max(0, width - margin.left - nameWidth - margin.right),
    height: height - margin.top - margin.bottom - axisHeight,
  };
  const values = valueAxis(Math.max(0, ...items.map((item) => item.avgScore)), plot.width);
  const rows = bands(items.length, plot.height);
  const barEnd = (index: number) => plot.x + values.at(items[index].avgScore);
  const series = t("report.charts.avgScore");

  return (
    <ChartFrame
      width={width}
      height={height}
      label={t("report.charts.classComparison")}
      count={items.length}
      itemAt={(x, y) => (x >= plot.x && x <= plot.x + plot.width ? rows.at(y - plot.y) : null)}
      anchorOf={(index) => ({ x: barEnd(index), y: plot.y + rows.middle(index) })}
      tipOf={(index) => ({ title: items[index].name, lines: [{ name: series, value: String(items[index].avgScore) }] })}
      cursorOf={(index) => ({ x: plot.x, y: plot.y + rows.start(index), width: plot.width, height: rows.size })}
    >
      <Shapes width={width} height={height}>
        <GridLines along="x" at={values.ticks.map((tick) => plot.x + values.at(tick))} from={plot.y} to={plot.y + plot.height} />
        {items.map((item, index) => (
          <path
            key={index}
            data-testid="chart-bar"
            d={barPath({ x: plot.x, y: plot.y + rows.middle(index) - barThickness / 2, width: values.at(item.avgScore), height: barThickness }, 4, "x")}
            fill={paletteColor(index)}
          />
        ))}
      </Shapes>
      {items.map((item, index) => (
        // A long name breaks into lines within its column, as many as its row holds, the
        // last ending in "…"; the tooltip names it whole.
        <div
          key={index}
          className="absolute flex items-center justify-end text-right text-xs leading-none break-words text-muted-foreground"
          style={{ left: margin.left, width: nameWidth - tickGap, top: plot.y + rows.start(index), height: rows.size }}
        >
          <span dir="auto" className="overflow-hidden" style={{ display: "-webkit-box", WebkitBoxOrient: "vertical", WebkitLineClamp: Math.max(1, Math.floor(rows.size / nameLine)) }}>
            {item.name}
          </span>
        </div>
      ))}
      {items.map((item, index) => (
        <ChartWord key={index} data-testid="chart-bar-value" x={barEnd(index) + 5} y={plot.y + rows.middle(index)} anchor="start" className="text-[11px]">
          {item.avgScore}
        </ChartWord>
      ))}
      {values.ticks.map((tick) => (
        <ChartWord key={tick} x={plot.x + values.at(tick)} y={plot.y + plot.height + tickGap + 6} anchor="middle" className="text-xs">
          {tick}
        </ChartWord>
      ))}
    </ChartFrame>
  );
});
