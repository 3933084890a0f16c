// A workbook of 10,000 participants read and imported through the import
// dialog: from the file's choice to the preview, from the click on the import
// button to its success message, and on until the page has read and drawn its
// list again, each with the longest time the page drew no frame meanwhile.
import path from "node:path";
import { byText, run } from "../../tests/e2e/harness.mjs";
import { frameGaps, longestFrameGap, longestGapIn, timeEvent, waitForQuiet, watchFrameGaps } from "./page-probe.mjs";
import { By } from "./webdriver.mjs";

const rows = 10_000;
const writer = path.resolve(import.meta.dirname, "../../tests/fixtures/import/make_large_import.py");

// Expects the participants page drawn with its `participants`.
export async function timeLargeImport(driver, { folder, participants, timeoutMs }) {
  const file = path.join(folder, `teilnehmer-${rows}.xlsx`);
  await run("/usr/bin/python3", [writer, String(rows), file]);
  await (await driver.findElement(byText("Excel-Import", "button"))).click();
  const input = await driver.wait(async () => (await driver.findElements(By.css("[role=dialog] input[type=file]")))[0], 30_000);
  // The input is hidden behind its button; WebDriver hands it the path directly.
  await driver.executeScript("arguments[0].classList.remove('hidden')", input);
  await waitForQuiet(driver);

  const importButton = `Importieren (${rows})`;
  await watchFrameGaps(driver);
  let since = Date.now();
  const readMs = await timeEvent(driver, "change", { present: [["[role=dialog] button", importButton]] }, () => input.sendKeys(file));
  const readBlockMs = await longestFrameGap(driver, since);
  await waitForQuiet(driver);

  await watchFrameGaps(driver);
  since = Date.now();
  const done = [["[data-sonner-toast] [data-title]", `${rows} Teilnehmer erfolgreich importiert`]];
  const importMs = await timeEvent(driver, "mousedown", { present: done }, async () =>
    (await driver.findElement(byText(importButton, "button"))).click(),
  );
  const shownAt = await driver.executeScript("return performance.timeOrigin + window.__uiBenchProbe.end");
  const listed = `${participants + rows} von ${participants + rows} Einträge`;
  await driver.wait(async () => (await driver.findElements(byText(listed, "p"))).length > 0, timeoutMs);
  const reloadMs = Date.now() - shownAt;
  const gaps = await frameGaps(driver);
  await waitForQuiet(driver);
  return {
    readMs,
    readBlockMs,
    importMs,
    importBlockMs: longestGapIn(gaps, since, shownAt),
    reloadMs,
    reloadBlockMs: longestGapIn(gaps, shownAt),
  };
}
