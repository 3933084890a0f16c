#!/usr/bin/env node
// Certificates of one group after another from the reports page's certificates
// tab, as an organiser prints them: each group's button clicked, its save
// dialog accepted with Enter as soon as it shows (the name and folder it
// proposes kept), and the complete file awaited. Run by hand, after a build,
// under a virtual display:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" node bench/ui/certificates.mjs [options]
//
//   --size 2500        participants of the tournament (the demo classes: 75 groups)
//   --groups 10        groups whose certificates are written, one after the other
//   --rounds 1         times the page is left and visited again, each with its own first file
//   --painting default how WebKit paints: the program's own choice, or "cpu" or "gl" forced
//   --json FILE        also write every figure there
//
// Per file: Enter in the save dialog to the complete file (a PDF ends with its
// end-of-file marker, looked for every 5 ms once the dialog is gone), Enter to
// the frame that shows the saved toast, and the longest time the page drew no
// frame from Enter until it was quiet again. The first file of a visit starts
// the PDF worker with its renderer and fonts; the later ones show what a
// certificate file costs once it is loaded.
import { writeFileSync } from "node:fs";
import { parseArgs } from "node:util";
import { byText, origin, pageSteps, processesOf, startApp, waitForBoot } from "../../tests/e2e/harness.mjs";
import { certificateButtons, timeCertificates } from "./certificate-export.mjs";
import { waitForQuiet } from "./page-probe.mjs";
import { treeMemoryMiB } from "./process-memory.mjs";
import { createTournamentOfSize } from "./tournament.mjs";
import { By } from "./webdriver.mjs";

const { values } = parseArgs({
  options: {
    size: { type: "string", default: "2500" },
    groups: { type: "string", default: "10" },
    rounds: { type: "string", default: "1" },
    painting: { type: "string", default: "default" },
    json: { type: "string" },
  },
});
if (!process.env.DISPLAY) throw new Error("no display: run under xvfb-run");
const size = Number(values.size);
const groups = Number(values.groups);
const tournamentName = `Benchmark ${size}`;
const paintingVariables = {
  default: { WEBKIT_SKIA_ENABLE_CPU_RENDERING: undefined },
  cpu: { WEBKIT_SKIA_ENABLE_CPU_RENDERING: "1" },
  gl: { WEBKIT_SKIA_ENABLE_CPU_RENDERING: "0" },
};
if (!paintingVariables[values.painting]) throw new Error(`no painting ${values.painting}: default, cpu or gl`);

const navButton = (label) => By.xpath(`//aside//button[normalize-space(.)=${JSON.stringify(label)}]`);

const app = await startApp({ env: async () => paintingVariables[values.painting] });
const { driver } = app;
const { find } = pageSteps(() => driver);
const visits = [];
try {
  await driver.manage().setTimeouts({ script: 300_000 });
  await createTournamentOfSize(driver, size);
  await driver.get(`${origin}/tournaments`);
  await waitForBoot(driver);
  const [pid] = await processesOf(app.exe);
  for (let round = 0; round < Number(values.rounds); round += 1) {
    await (await find(navButton("Dashboard"))).click();
    await waitForQuiet(driver);
    await (await find(navButton("Auswertungen"))).click();
    await find(By.css("[data-testid=report-group] td"));
    await (await driver.findElement(byText("Urkunden", "button[@role='tab']"))).click();
    await find(By.css(certificateButtons));
    await waitForQuiet(driver);
    const files = [];
    for (let index = 0; index < groups; index += 1) {
      files.push(await timeCertificates(driver, app.folder, index));
      console.error(`round ${round + 1}, group ${index + 1}: ${JSON.stringify(files.at(-1))}`);
    }
    visits.push({ files, memory: treeMemoryMiB(pid) });
  }
} finally {
  await app.quit();
}

const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const range = (list) => `${Math.min(...list)}–${Math.max(...list)}`;
console.log(`\n${size} participants, ${groups} groups a visit, ${visits.length} visits, painting: ${values.painting}\n`);
console.log("| | first file | later files: median (range) |\n|---|---:|---:|");
for (const [name, key] of [
  ["click to file", "clickToFileMs"],
  ["Enter in the save dialog to the complete file", "enterToFileMs"],
  ["Enter to the saved toast drawn", "enterToToastMs"],
  ["longest time without a frame from Enter", "longestGapMs"],
]) {
  const firsts = visits.map((visit) => visit.files[0][key]);
  const later = visits.flatMap((visit) => visit.files.slice(1).map((file) => file[key])).filter((value) => value !== null);
  console.log(`| ${name} | ${firsts.join(" / ")} ms | ${later.length ? `${median(later)} ms (${range(later)})` : "—"} |`);
}
if (values.json) writeFileSync(values.json, JSON.stringify({ date: new Date().toISOString(), size, groups, painting: values.painting, visits }, null, 2));
