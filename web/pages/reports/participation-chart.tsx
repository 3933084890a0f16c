import { type CSSProperties, memo, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { paletteColor, type ChartItem } from "./chart-data";
import { ChartFrame, ChartLegend, Shapes } from "./chart-frame";
import { doughnutSlices, sliceAt, sliceMiddle } from "./chart-geometry";

const height = 350;
const inner = 50;
const outer = 100;
const gapDegrees = 2;
const legendGap = 12;
// Many groups would push the legend over the doughnut; it scrolls instead, and on paper,
// where nothing scrolls, it follows the doughnut whole.
const screenLegend: CSSProperties = { paddingTop: legendGap, maxHeight: 96, overflowY: "auto" };
const paperLegend: CSSProperties = { paddingTop: legendGap };

/** The groups' numbers of entries as the slices of a doughnut, with the groups' names in a legend below. */
export const ParticipationChart = memo(function ParticipationChart({
  items,
  width,
  printing,
}: {
  items: ChartItem[];
  width: number;
  printing: boolean;
}) {
  const { t } = useTranslation();
  const centre = { x: width / 2, y: 0.4 * height };
  const slices = useMemo(() => doughnutSlices(items.map((item) => item.participants), inner, outer, gapDegrees), [items]);
  const entries = useMemo(() => items.map((item, index) => ({ name: item.name, color: paletteColor(index) })), [items]);
  const legend = <ChartLegend entries={entries} style={printing ? paperLegend : screenLegend} className={printing ? undefined : "absolute inset-x-0 bottom-0"} />;

  return (
    <>
      <ChartFrame
        width={width}
        height={height}
        label={t("report.charts.participationStats")}
        count={items.length}
        itemAt={(x, y) => sliceAt(slices, x - centre.x, y - centre.y, inner, outer)}
        anchorOf={(index) => {
          const { dx, dy } = sliceMiddle(slices[index], outer);
          return { x: centre.x + dx, y: centre.y + dy };
        }}
        tipOf={(index) => ({
          lines: [
            { name: items[index].name, value: t("report.charts.participantCount", { count: items[index].participants }), color: paletteColor(index) },
          ],
        })}
      >
        <Shapes width={width} height={height}>
          <g transform={`translate(${centre.x},${centre.y})`}>
            {slices.map((slice, index) => (
              <path key={index} data-testid="chart-slice" d={slice.path} fill={paletteColor(index)} />
            ))}
          </g>
        </Shapes>
        {!printing && legend}
      </ChartFrame>
      {printing && legend}
    </>
  );
});
