// Everything measured on the program at one tournament size, in one session:
// the two pages visited in turn, memory after the first and the last visit
// (and once more after the program has been left alone a while),
// score cells clicked and typed into, the dashboard opened and a check-in
// switched in its dialog, the header search's first focus and first letter,
// the participant table sorted, filtered and its dialog opened and closed, the
// reports page visited with each of its tabs and report types, the result
// list written as a PDF, and a workbook of 10,000 participants imported.
import { setTimeout as sleep } from "node:timers/promises";
import { byText, origin, pageSteps, processesOf, startApp, startsWith, waitForBoot } from "../../tests/e2e/harness.mjs";
import { timeDashboardAndSearch } from "./dashboard-search.mjs";
import { timeLargeImport } from "./import-file.mjs";
import { timeLoadedResultListPdf, timeResultListPdf } from "./pdf-export.mjs";
import { frameGaps, longestGapIn, noted, noteEventAndText, timeEvent, waitForQuiet, watchFrameGaps } from "./page-probe.mjs";
import { measureReportsPage } from "./reports-page.mjs";
import { treeMemoryMiB, webProcessPainting } from "./process-memory.mjs";
import { createTournamentOfSize } from "./tournament.mjs";
import { By, Key } from "./webdriver.mjs";

const navLabels = {
  dashboard: "Dashboard",
  tournaments: "Turniere",
  participants: "Teilnehmer",
  scoring: "Zorvik",
  reports: "Auswertungen",
};
const listed = (count) => `${count} von ${count} Einträge`;

// What each page shows once it has drawn its data.
const drawn = {
  participants: ({ all }) => ({ present: [["main p", listed(all)], ["main tbody tr td"]] }),
  scoring: ({ paid }) => ({ present: [["main span", `${paid} Teilnehmer angezeigt`], ["main tbody button[aria-label]"]] }),
};

const cssString = (text) => JSON.stringify(text);
// Long tables stand in for the rows they do not draw with empty rows hidden from readers.
const shownRows = "main tbody tr:not([aria-hidden])";

// The painting WebKit is told to use: the program's own choice (the tests'
// harness otherwise tells it to paint on the processor), or either one forced.
const paintingVariables = {
  default: { WEBKIT_SKIA_ENABLE_CPU_RENDERING: undefined },
  cpu: { WEBKIT_SKIA_ENABLE_CPU_RENDERING: "1" },
  gl: { WEBKIT_SKIA_ENABLE_CPU_RENDERING: "0" },
};

export async function measureProgram(size, options) {
  const variables = paintingVariables[options.painting];
  if (!variables) throw new Error(`no painting ${options.painting}: default, cpu or gl`);
  const app = await startApp({ env: async () => variables });
  const { driver } = app;
  const { find } = pageSteps(() => driver);
  const result = { errors: [] };
  // One failed step is noted and the others still run; a dead web process fails them all.
  const step = async (name, body) => {
    const started = Date.now();
    try {
      const value = await body();
      console.error(`${size}: ${name} done after ${((Date.now() - started) / 1000).toFixed(1)} s`);
      return value;
    } catch (error) {
      result.errors.push(`${name}: ${error.message.split("\n")[0]}`);
      return null;
    }
  };
  try {
    await driver.manage().setTimeouts({ script: options.stepTimeoutMs });
    const { participants } = await createTournamentOfSize(driver, size);
    result.participants = participants;
    const counts = {
      all: participants.length,
      paid: participants.filter((p) => p.is_paid).length,
      unpaid: participants.filter((p) => !p.is_paid).length,
    };
    await driver.get(`${origin}/tournaments`);
    await waitForBoot(driver);
    result.viewport = await driver.executeScript("return { width: innerWidth, height: innerHeight }");
    const [pid] = await processesOf(app.exe);
    // The bare tables are painted the same way.
    result.painting = webProcessPainting(pid);
    const memory = async (afterMs) => {
      await sleep(afterMs);
      return treeMemoryMiB(pid);
    };
    const navButton = (page) => By.xpath(`//aside//button[normalize-space(.)=${JSON.stringify(navLabels[page])}]`);
    // The time from the click to the rows drawn, and the longest time the page
    // drew no frame from the click until it was quiet again (the first visit reads the list).
    const visit = async (page) => {
      // The sidebar shows once the shell has read the active tournament.
      const button = await find(navButton(page));
      await watchFrameGaps(driver);
      const since = Date.now();
      const ms = await timeEvent(driver, "mousedown", drawn[page](counts), () => button.click());
      await waitForQuiet(driver);
      return { ms, blockMs: longestGapIn(await frameGaps(driver), since) };
    };

    result.visits = { participants: [], scoring: [] };
    result.visitGaps = { participants: [], scoring: [] };
    for (let round = 0; round < options.visits; round += 1) {
      for (const page of ["participants", "scoring"]) {
        const visited = await step(`visit ${round + 1} of ${page}`, () => visit(page));
        if (visited === null) throw new Error(result.errors.at(-1));
        result.visits[page].push(visited.ms);
        result.visitGaps[page].push(visited.blockMs);
      }
      if (round === 0) result.memoryFirst = await memory(options.settleMs);
    }
    result.memoryVisited = await memory(options.settleMs);
    // The engine collects garbage and hands freed memory back in its own time:
    // the same figure once the program has been quiet that long after the last visit.
    result.memoryQuiet = await memory(options.quietMs - options.settleMs);

    result.cellClick = [];
    result.cellKey = [];
    result.saveGap = [];
    result.saveSettled = [];
    for (let row = 0; row < options.rounds; row += 1) {
      await step(`score cell of row ${row + 1}`, async () => {
        const label = await driver.executeScript(
          "return document.querySelectorAll(arguments[1])[arguments[0]].querySelector('button[aria-label]').getAttribute('aria-label')",
          row,
          shownRows,
        );
        const cell = await driver.findElement(By.css(`button[aria-label=${cssString(label)}]`));
        const key = (await cell.getText()) === "7" ? "8" : "7";
        const input = `input[aria-label=${cssString(label)}]`;
        result.cellClick.push(await timeEvent(driver, "mousedown", { present: [[input]] }, () => cell.click()));
        // A key sent while the click's own work still runs would wait for it and time both.
        await waitForQuiet(driver);
        await watchFrameGaps(driver);
        await noteEventAndText(driver, "keydown", `tr:has([aria-label=${cssString(label)}])`, "Gespeichert");
        result.cellKey.push(
          await timeEvent(driver, "keydown", { value: { css: input, text: key } }, () => driver.actions().sendKeys(key).perform()),
        );
        await driver.actions().sendKeys(Key.ESCAPE).perform();
        // The typed score is saved after a pause; whatever the page does after it shows while it is watched.
        await sleep(options.saveWatchMs);
        const { event, settled } = await noted(driver);
        result.saveGap.push(longestGapIn(await frameGaps(driver), event));
        if (settled !== null) result.saveSettled.push(settled - event);
        await waitForQuiet(driver);
      });
    }

    result.dashboard = await step("dashboard and header search", () =>
      timeDashboardAndSearch(driver, {
        all: counts.all,
        rounds: options.rounds,
        goTo: async (page) => (await find(navButton(page))).click(),
        // A letter of some of the names, as the first of a search.
        letter: "j",
      }),
    );

    await step("participant table", async () => {
      await visit("participants");
      // The first click sorts ascending, and may leave the first row where it was; the
      // second sorts descending, which puts another participant first.
      const header = By.xpath(`//main//thead//button[normalize-space(.)="Punkte"]`);
      await (await driver.findElement(header)).click();
      await waitForQuiet(driver);
      const firstRow = await driver.executeScript("return document.querySelector(arguments[0]).textContent", shownRows);
      result.sortMs = await timeEvent(driver, "mousedown", { changed: { css: shownRows, from: firstRow } }, async () =>
        (await driver.findElement(header)).click(),
      );
      await waitForQuiet(driver);
      result.filterMs = await timeEvent(driver, "mousedown", { present: [["main p", listed(counts.unpaid)]] }, async () =>
        (await driver.findElement(startsWith("Unbezahlt", "button"))).click(),
      );
      await waitForQuiet(driver);
      await timeEvent(driver, "mousedown", { present: [["main p", listed(counts.all)]] }, async () =>
        (await driver.findElement(startsWith("Alle", "button"))).click(),
      );
      await waitForQuiet(driver);
      result.dialogOpenMs = await timeEvent(driver, "mousedown", { present: [["[role=dialog] form[aria-busy=false]"]] }, async () =>
        (await driver.findElement(By.css("main tbody tr td"))).click(),
      );
      await waitForQuiet(driver);
      result.dialogCloseMs = await timeEvent(driver, "keydown", { absent: [["[role=dialog]"]] }, () =>
        driver.actions().sendKeys(Key.ESCAPE).perform(),
      );
      await waitForQuiet(driver);
    });

    result.reports = await step("reports page", () =>
      measureReportsPage(driver, {
        rounds: options.rounds,
        visitButton: navButton("reports"),
        leave: () => visit("participants"),
        tournamentName: `Benchmark ${size}`,
      }),
    );

    const pdfOptions = { folder: app.folder, pid, tournamentName: `Benchmark ${size}`, timeoutMs: options.stepTimeoutMs };
    if (size <= options.pdfUpTo) {
      result.pdf = await step("result list PDF", async () => {
        await (await find(navButton("reports"))).click();
        await driver.wait(async () => (await driver.findElements(By.css("[data-testid=report-group]"))).length > 0, options.stepTimeoutMs);
        await driver.findElement(byText("PDF Export", "button"));
        await waitForQuiet(driver);
        return timeResultListPdf(driver, pdfOptions);
      });
      if (options.pdfLoad) result.pdfLoaded = await step("result list PDF under load", () => timeLoadedResultListPdf(driver, pdfOptions));
    }
    if (options.importFile) result.import = await step("import of 10,000 participants", async () => {
      await visit("participants");
      return timeLargeImport(driver, { folder: app.folder, participants: counts.all, timeoutMs: options.stepTimeoutMs });
    });
  } catch (error) {
    if (!result.errors.includes(error.message)) result.errors.push(error.message.split("\n")[0]);
  } finally {
    await app.quit();
  }
  return result;
}
