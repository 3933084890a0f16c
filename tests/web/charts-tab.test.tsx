import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { chartPalette, type ChartItem } from "@/pages/reports/chart-data";
import { ChartsTab } from "@/pages/reports/charts-tab";
import { doughnutSlices, sliceAt, sliceMiddle, valueAxis } from "@/pages/reports/chart-geometry";

const chartItems = (count: number): ChartItem[] =>
  Array.from({ length: count }, (_, index) => ({
    name: `Klasse ${index + 1} / Erwachsene / Herren`,
    shortName: `Klasse ${index + 1}`,
    participants: 10 + index,
    avgScore: 300 - index,
    topScore: 350 - index,
  }));
const titles = ["Klassenvergleich", "Teilnahme-Statistik", "Punkteverteilung"];
const drawnCharts = () => screen.queryAllByRole("group");
const chart = (title: string) => screen.getByRole("group", { name: title });
const tooltipText = () => screen.queryByRole("tooltip")?.textContent ?? null;

// jsdom lays nothing out: every chart's room is as wide as a card on a wide window.
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockReturnValue(800);
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue(new DOMRect(0, 0, 800, 600));
});
afterEach(() => vi.restoreAllMocks());

describe("charts tab", () => {
  test("shows its cards at once and draws their charts in the frames after", async () => {
    render(<ChartsTab items={chartItems(3)} printing={false} />);
    for (const title of titles) expect(screen.getByText(title)).toBeInTheDocument();
    expect(drawnCharts()).toHaveLength(0);
    await waitFor(() => expect(drawnCharts()).toHaveLength(3));
  });

  test("draws every chart at once on paper, before the picture is taken, with the whole legend after the doughnut", () => {
    render(<ChartsTab items={chartItems(30)} printing />);
    expect(drawnCharts()).toHaveLength(3);
    const doughnut = chart("Teilnahme-Statistik");
    expect(doughnut.nextElementSibling?.querySelectorAll("li")).toHaveLength(30);
  });

  test("every group has its bar, value and name; the ninth takes the first colour again", () => {
    render(<ChartsTab items={chartItems(9)} printing />);
    const comparison = chart("Klassenvergleich");
    const bars = comparison.querySelectorAll("[data-testid=chart-bar]");
    expect([...bars].map((bar) => bar.getAttribute("fill"))).toEqual([...chartPalette, chartPalette[0]]);
    expect([...comparison.querySelectorAll("[data-testid=chart-bar-value]")].map((value) => value.textContent)).toEqual(
      chartItems(9).map((item) => String(item.avgScore)),
    );
    expect(within(comparison).getByText("Klasse 9 / Erwachsene / Herren")).toBeInTheDocument();
    expect(chart("Punkteverteilung").querySelectorAll("[data-testid=chart-bar]")).toHaveLength(18);
    expect([...chart("Teilnahme-Statistik").querySelectorAll("[data-testid=chart-slice]")].map((slice) => slice.getAttribute("fill"))).toEqual([
      ...chartPalette,
      chartPalette[0],
    ]);
  });

  test("from the keyboard the arrows go from group to group in the tooltip, and Escape closes it", async () => {
    const user = userEvent.setup();
    render(<ChartsTab items={chartItems(3)} printing />);
    await user.tab();
    expect(document.activeElement).toBe(chart("Klassenvergleich"));
    expect(tooltipText()).toBe("Klasse 1 / Erwachsene / HerrenØ Punkte : 300");
    await user.keyboard("{ArrowDown}{ArrowDown}{ArrowDown}");
    expect(tooltipText()).toBe("Klasse 3 / Erwachsene / HerrenØ Punkte : 298");
    await user.keyboard("{ArrowUp}");
    expect(tooltipText()).toBe("Klasse 2 / Erwachsene / HerrenØ Punkte : 299");
    await user.keyboard("{Escape}");
    expect(tooltipText()).toBeNull();
    await user.tab();
    expect(tooltipText()).toBe("Klasse 1 / Erwachsene / Herren : 10 Teilnehmer");
    await user.tab();
    await user.keyboard("{End}");
    expect(tooltipText()).toBe("Klasse 3 / Erwachsene / HerrenØ Punkte : 298Höchstpunktzahl : 348");
  });

  test("the pointer shows the tooltip of the group under it, and none off the drawing", () => {
    render(<ChartsTab items={chartItems(2)} printing />);
    const comparison = chart("Klassenvergleich");
    // Two rows in 260 pixels from the top margin of 5 on: the second row begins at 135.
    fireEvent.pointerMove(comparison, { clientX: 400, clientY: 200 });
    expect(tooltipText()).toBe("Klasse 2 / Erwachsene / HerrenØ Punkte : 299");
    fireEvent.pointerMove(comparison, { clientX: 100, clientY: 200 });
    expect(tooltipText()).toBeNull();
    const doughnut = chart("Teilnahme-Statistik");
    // The first slice, ten of 21, turns from three o'clock through twelve; the centre
    // stands in the middle of the paper's chart and at 40 % of its 350 pixels.
    fireEvent.pointerMove(doughnut, { clientX: 587 / 2, clientY: 140 - 75 });
    expect(tooltipText()).toBe("Klasse 1 / Erwachsene / Herren : 10 Teilnehmer");
    fireEvent.pointerLeave(doughnut);
    expect(tooltipText()).toBeNull();
  });
});

describe("chart geometry", () => {
  test.each([
    [600, [0, 200, 400, 600]],
    [435, [0, 100, 200, 300, 400, 500]],
    [31_666, [0, 10_000, 20_000, 30_000, 40_000]],
    [3, [0, 1, 2, 3]],
    [0, [0, 1]],
  ])("the value axis up to %i reads %j and reaches its last tick at its end", (largest, ticks) => {
    const axis = valueAxis(largest, 300);
    expect(axis.ticks).toEqual(ticks);
    expect(axis.at(ticks.at(-1)!)).toBe(300);
  });

  test("each point of a slice finds that slice, the hole, the outside and empty slices none", () => {
    const values = [5, 0, 1, 20, 3];
    const slices = doughnutSlices(values, 50, 100, 2);
    for (const [index, slice] of slices.entries()) {
      if (values[index] === 0) {
        expect(slice.path).toBe("");
        continue;
      }
      const { dx, dy } = sliceMiddle(slice, 75);
      expect(sliceAt(slices, dx, dy, 50, 100)).toBe(index);
    }
    expect(sliceAt(slices, 0, 0, 50, 100)).toBeNull();
    expect(sliceAt(slices, 101, 0, 50, 100)).toBeNull();
    // A single group fills the whole ring.
    const [whole] = doughnutSlices([7], 50, 100, 2);
    expect([0, 1, 2, 3].map((quarter) => sliceAt([whole], 75 * Math.sin(quarter), 75 * Math.cos(quarter), 50, 100))).toEqual([0, 0, 0, 0]);
  });
});
