#!/usr/bin/env node
// A day of use on one program session: scores typed and saved row after row,
// the dashboard and the reports page (with its charts and a group's
// certificates) visited in between, the result list PDF written every so
// often, and the program's memory read all along. Run by hand, after a build,
// under a virtual display:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" node bench/ui/long-day.mjs [options]
//
//   --size 2500        participants of the tournament
//   --minutes 10       how long the day lasts (60 or more for a real one)
//   --sample 30        seconds between two readings of the memory
//   --pdf-every 10     minutes between two result list PDFs (0: none)
//   --reports on       the reports page and its charts every second round ("off": never)
//   --certificates on  at each visit of the reports page, the certificates of its next group ("off": none)
//   --json FILE        also write every reading there
//
// The day starts once every page of a round has been opened: what the program
// holds before any page is open is printed, not counted as the day's start.
// A reading is left out for a while after each PDF: the worker that made it
// frees its memory within seconds, and a reading at its end would count that
// peak as growth; each PDF's peak is printed apart. Prints the readings, then
// the growth: along a straight line fitted through all readings, and from the
// mean of the first to that of the last stretch (five minutes, or a fifth of a
// shorter day).
import { rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { parseArgs } from "node:util";
import { byText, origin, pageSteps, processesOf, startApp, waitForBoot } from "../../tests/e2e/harness.mjs";
import { certificateButtons, timeCertificates } from "./certificate-export.mjs";
import { waitForQuiet } from "./page-probe.mjs";
import { timeResultListPdf } from "./pdf-export.mjs";
import { treeMemoryMiB } from "./process-memory.mjs";
import { createTournamentOfSize } from "./tournament.mjs";
import { By, Key } from "./webdriver.mjs";

const { values } = parseArgs({
  options: {
    size: { type: "string", default: "2500" },
    minutes: { type: "string", default: "10" },
    sample: { type: "string", default: "30" },
    "pdf-every": { type: "string", default: "10" },
    reports: { type: "string", default: "on" },
    certificates: { type: "string", default: "on" },
    json: { type: "string" },
  },
});
if (!process.env.DISPLAY) throw new Error("no display: run under xvfb-run");
const size = Number(values.size);
const dayMs = Number(values.minutes) * 60_000;
const sampleMs = Number(values.sample) * 1000;
const pdfEveryMs = Number(values["pdf-every"]) * 60_000;
const tournamentName = `Benchmark ${size}`;

// The PDF worker's memory was back within 2 s of the file and settled within
// 16 s (2,500 participants); the web process then keeps the freed pages half a
// minute more before it gives them back. This leaves the next reading room for
// both on a slower machine.
const afterPdfMs = 60_000;

const shownRows = "main tbody tr:not([aria-hidden])";
const navButton = (label) => By.xpath(`//aside//button[normalize-space(.)=${JSON.stringify(label)}]`);

const app = await startApp();
const { driver } = app;
const { find } = pageSteps(() => driver);
const readings = [];
const pdfPeaks = [];
let beforePages = null;
const counts = { saved: 0, failed: 0, dashboard: 0, reports: 0, pdfs: 0, certificates: 0, certificatesFailed: 0 };
const certificateTimes = [];
try {
  await driver.manage().setTimeouts({ script: 900_000 });
  await createTournamentOfSize(driver, size);
  await driver.get(`${origin}/tournaments`);
  await waitForBoot(driver);
  const [pid] = await processesOf(app.exe);

  const go = async (label, css) => {
    await (await find(navButton(label))).click();
    await find(By.css(css));
    await waitForQuiet(driver);
  };
  // One score typed into a row's first cell and saved; the rows are taken in turn.
  const saveScore = async (row) => {
    await go("Zorvik", "main tbody button[aria-label]");
    const label = await driver.executeScript(
      "const rows = document.querySelectorAll(arguments[1]); return rows[arguments[0] % rows.length].querySelector('button[aria-label]').getAttribute('aria-label')",
      row,
      shownRows,
    );
    const locator = By.css(`button[aria-label=${JSON.stringify(label)}]`);
    // The grid keeps its place between visits, so the row may be one drawn above or
    // below the grid's view, under its sticky head: it is brought into view first.
    await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", await driver.findElement(locator));
    await waitForQuiet(driver);
    const cell = await driver.findElement(locator);
    const key = (await cell.getText()) === "7" ? "8" : "7";
    await cell.click();
    await waitForQuiet(driver);
    await driver.actions().sendKeys(key).perform();
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    // The typed score is saved after a pause and the list read again.
    await waitForQuiet(driver, 1500);
    counts.saved += 1;
  };
  const visitReports = async () => {
    await go("Auswertungen", "[data-testid=report-group] td");
    await (await driver.findElement(byText("Charts", "button[@role='tab']"))).click();
    await find(By.css("[role=tabpanel][data-state=active] [data-testid=chart-bar]"));
    await waitForQuiet(driver);
    await (await driver.findElement(byText("Gesamtauswertung", "button[@role='tab']"))).click();
    await waitForQuiet(driver);
    counts.reports += 1;
    if (values.certificates !== "off") await writeCertificates();
  };
  // The groups' certificates in turn, from the first twenty (the tab draws more as it goes).
  const writeCertificates = async () => {
    try {
      await (await driver.findElement(byText("Urkunden", "button[@role='tab']"))).click();
      const groups = await driver.wait(async () => (await driver.findElements(By.css(certificateButtons))).length, 30_000);
      certificateTimes.push((await timeCertificates(driver, app.folder, counts.certificates % Math.min(groups, 20))).enterToFileMs);
      counts.certificates += 1;
      // Back to the results, where the page's own PDF button is: the click on a group's
      // button scrolled the page, and the sticky header would cover the tabs.
      const results = await driver.findElement(byText("Gesamtauswertung", "button[@role='tab']"));
      await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", results);
      await waitForQuiet(driver);
      await results.click();
      await waitForQuiet(driver);
    } catch (error) {
      counts.certificatesFailed += 1;
      console.log(`certificates ${counts.certificatesFailed} failed: ${error.name}`);
    }
  };
  const writePdf = async () => {
    const folder = app.folder;
    rmSync(path.join(folder, `Gesamtauswertung_${tournamentName}.pdf`), { force: true });
    await go("Auswertungen", "[data-testid=report-group] td");
    const { peakMiB } = await timeResultListPdf(driver, { folder, pid, tournamentName, timeoutMs: 900_000 });
    counts.pdfs += 1;
    return peakMiB;
  };

  // A click that still misses its cell (covered for a moment, or a cell left
  // open) costs that save, not the readings of a whole day.
  const playRound = async (round) => {
    for (const row of [round, round + 1]) {
      try {
        await saveScore(row);
      } catch (error) {
        counts.failed += 1;
        console.log(`save ${counts.failed} failed: ${error.name}`);
        await driver.actions().sendKeys(Key.ESCAPE).perform();
      }
    }
    await go("Dashboard", "main");
    counts.dashboard += 1;
    if (values.reports !== "off" && round % 2 === 1) await visitReports();
  };

  beforePages = treeMemoryMiB(pid);
  console.log("before any page:", JSON.stringify(beforePages));
  await playRound(0);
  await playRound(1);
  const start = Date.now();
  const read = () => {
    readings.push({ minute: (Date.now() - start) / 60_000, ...treeMemoryMiB(pid) });
    console.log(JSON.stringify(readings.at(-1)));
  };
  let nextReading = start;
  let settledAt = start;
  let nextPdf = pdfEveryMs > 0 ? start + pdfEveryMs : Infinity;
  for (let round = 2; Date.now() - start < dayMs; round += 1) {
    if (Date.now() >= nextReading) {
      read();
      nextReading += sampleMs;
    }
    await playRound(round);
    if (Date.now() >= nextPdf) {
      pdfPeaks.push({ minute: (Date.now() - start) / 60_000, pss: await writePdf() });
      console.log(`PDF: ${JSON.stringify(pdfPeaks.at(-1))}`);
      nextPdf += pdfEveryMs;
      settledAt = Date.now() + afterPdfMs;
      nextReading = Math.max(nextReading, settledAt);
    }
  }
  await sleep(Math.max(0, settledAt - Date.now()));
  read();
} catch (error) {
  console.log("The day ended early, after the readings below:", error);
} finally {
  await app.quit();
}

// Growth in per cent of the first reading: along the least-squares line through
// every reading, and from the mean of the first stretch to that of the last.
function growth(key) {
  const xs = readings.map((reading) => reading.minute);
  const ys = readings.map((reading) => reading[key]);
  const mean = (list) => list.reduce((sum, value) => sum + value, 0) / list.length;
  const [mx, my] = [mean(xs), mean(ys)];
  const slope = xs.reduce((sum, x, i) => sum + (x - mx) * (ys[i] - my), 0) / xs.reduce((sum, x) => sum + (x - mx) ** 2, 0);
  const first = my - slope * mx;
  const last = xs.at(-1);
  const stretch = Math.min(5, last / 5);
  const early = mean(ys.filter((_, i) => xs[i] <= stretch));
  const late = mean(ys.filter((_, i) => xs[i] >= last - stretch));
  return { line: (slope * last * 100) / first, stretches: ((late - early) * 100) / early, stretch };
}

const mib = (value) => `${Math.round(value)} MiB`;
if (beforePages) console.log(`\nBefore any page was opened: PSS ${mib(beforePages.pss)}, held ${mib(beforePages.held)}.`);
console.log(`\n${size} participants, ${(readings.at(-1)?.minute ?? 0).toFixed(0)} minutes: ${counts.saved} scores saved (${counts.failed} failed), dashboard ${counts.dashboard} and reports ${counts.reports} times, ${counts.pdfs} PDFs, ${counts.certificates} certificate files (${counts.certificatesFailed} failed).\n`);
console.log("| minute | PSS | held (without mapped files) |\n|---:|---:|---:|");
for (const reading of readings) console.log(`| ${reading.minute.toFixed(1)} | ${mib(reading.pss)} | ${mib(reading.held)} |`);
if (pdfPeaks.length > 0) console.log(`\nPeak PSS while each PDF was made: ${pdfPeaks.map((peak) => `${mib(peak.pss)} (minute ${peak.minute.toFixed(1)})`).join(", ")}.`);
if (certificateTimes.length > 0) {
  const sorted = [...certificateTimes].sort((a, b) => a - b);
  console.log(`\nCertificate files, Enter in the save dialog to the complete file: median ${sorted[Math.floor(sorted.length / 2)]} ms (${sorted[0]}–${sorted.at(-1)} ms).`);
}
if (readings.length > 2) {
  console.log("\n| growth | PSS | held |\n|---|---:|---:|");
  const [pss, held] = [growth("pss"), growth("held")];
  console.log(`| along the line through all readings | ${pss.line.toFixed(1)} % | ${held.line.toFixed(1)} % |`);
  console.log(`| first ${pss.stretch.toFixed(1)} min to last ${pss.stretch.toFixed(1)} min | ${pss.stretches.toFixed(1)} % | ${held.stretches.toFixed(1)} % |`);
}
if (values.json) writeFileSync(values.json, JSON.stringify({ date: new Date().toISOString(), size, counts, beforePages, readings, pdfPeaks, certificateTimes }, null, 2));
