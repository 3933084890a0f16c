import { render, screen, waitFor } from "@testing-library/react";
import { describe, expect, test } from "vitest";
import type { ChartItem } from "@/pages/reports/chart-data";
import { ChartsTab } from "@/pages/reports/charts-tab";

const items: ChartItem[] = ["Recurve", "Compound", "Blank"].map((bowClass, index) => ({
  name: `${bowClass} · Erwachsene · Herren`,
  shortName: bowClass,
  participants: 10 + index,
  avgScore: 300 - index,
  topScore: 350 - index,
}));
const titles = ["Klassenvergleich", "Teilnahme-Statistik", "Punkteverteilung"];
// The cards whose chart is drawn: each card stands in the grid that the tab is.
const drawnCharts = (container: HTMLElement) =>
  [...(container.firstElementChild?.children ?? [])].filter((card) => card.querySelector(".recharts-wrapper, .recharts-responsive-container"));

describe("charts tab", () => {
  test("shows its cards at once and draws their charts in the frames after", async () => {
    const { container } = render(<ChartsTab items={items} printing={false} />);
    for (const title of titles) expect(screen.getByText(title)).toBeInTheDocument();
    expect(drawnCharts(container)).toHaveLength(0);
    await waitFor(() => expect(drawnCharts(container)).toHaveLength(3));
  });

  test("draws every chart at once on paper, before the picture is taken", () => {
    const { container } = render(<ChartsTab items={items} printing />);
    expect(drawnCharts(container)).toHaveLength(3);
  });
});
