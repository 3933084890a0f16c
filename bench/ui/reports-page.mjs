// The reports page at tournament size: its visit from the sidebar, each tab
// shown, and each report type chosen, every one timed from the click to the
// frame that shows it, beside the longest time the page drew no frame from the
// click until it was quiet again.
import { byText } from "../../tests/e2e/harness.mjs";
import { longestFrameGap, timeEvent, waitForQuiet, watchFrameGaps } from "./page-probe.mjs";

const openPanel = "[role=tabpanel][data-state=active]";
const openTab = (label) => ["[role=tab][data-state=active]", label];

// What the page shows once each step has drawn.
const steps = [
  { name: "charts tab", click: byText("Charts", "button[@role='tab']"), state: { present: [openTab("Charts"), [`${openPanel} [data-testid=chart-bar]`], [`${openPanel} [data-testid=chart-slice]`]] } },
  { name: "results tab", click: byText("Gesamtauswertung", "button[@role='tab']"), state: { present: [openTab("Gesamtauswertung"), [`${openPanel} [data-testid=report-group] td`]] } },
  { name: "certificates tab", click: byText("Urkunden", "button[@role='tab']"), state: { present: [openTab("Urkunden"), [`${openPanel} [data-testid=certificate-group]`]] } },
  { name: "results tab", click: byText("Gesamtauswertung", "button[@role='tab']"), state: { present: [openTab("Gesamtauswertung"), [`${openPanel} [data-testid=report-group] td`]] } },
  { name: "winners report", click: byText("Siegerauswertung", "button[not(@role)]"), state: { present: [openTab("Siegerauswertung"), [`${openPanel} [data-testid=report-group] td`]] } },
  { name: "guests report", click: byText("Gast-Auswertung", "button[not(@role)]"), state: { present: [openTab("Gast-Auswertung")] } },
  { name: "overall report", click: byText("Gesamtauswertung", "button[not(@role)]"), state: { present: [openTab("Gesamtauswertung"), [`${openPanel} [data-testid=report-group] td`]] } },
];
export const reportSteps = [...new Set(steps.map((step) => step.name))];

// Milliseconds from the click to the frame showing `state`, and the longest time without a frame meanwhile.
export async function timeClick(driver, locator, state) {
  const element = await driver.findElement(locator);
  await watchFrameGaps(driver);
  const since = Date.now();
  const ms = await timeEvent(driver, "mousedown", state, () => element.click());
  await waitForQuiet(driver);
  return { ms, gap: await longestFrameGap(driver, since) };
}

/** The page's visit (from another page, by `visitButton`) and every step, `rounds` times; each figure as a list. */
export async function measureReportsPage(driver, { rounds, visitButton, leave, tournamentName }) {
  const figures = { visit: [] };
  for (const name of reportSteps) figures[name] = [];
  for (let round = 0; round < rounds; round += 1) {
    await leave();
    figures.visit.push(
      await timeClick(driver, visitButton, { present: [["main h2", tournamentName], [`${openPanel} [data-testid=report-group] td`]] }),
    );
    for (const step of steps) figures[step.name].push(await timeClick(driver, step.click, step.state));
  }
  return figures;
}
