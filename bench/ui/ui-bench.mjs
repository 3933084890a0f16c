#!/usr/bin/env node
// The interface at tournament size, beside bare static tables of the same
// columns and rows loaded in the same WebKit in the same run. Run by hand,
// after a build, under a virtual display:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" node bench/ui/ui-bench.mjs [options]
//
//   --sizes 500,2500,10000   participants per tournament, one program session each
//   --visits 10              visits of each page (the first is shown apart)
//   --rounds 5               score cells clicked and typed into; bare table loads
//   --pdf-up-to 2500         largest size whose result list PDF is made
//   --pdf-load on            the PDF once more under stress-ng on every core, beside a CPU-bound worker ("off": not)
//   --import on              the import of 10,000 participants ("off": not)
//   --quiet 30               seconds after the last visit for the second memory figure
//   --step-timeout 900       seconds one step may take
//   --painting default       how WebKit paints: the program's own choice, or "cpu" or "gl" forced
//   --json FILE              also write every measurement there
//
// Prints medians, the program's ratio to the bare table of its size, and the
// growth of each figure against the smallest size.
import { existsSync, writeFileSync } from "node:fs";
import { parseArgs } from "node:util";
import { executable } from "../../tests/e2e/harness.mjs";
import { startBareBrowser } from "./bare-browser.mjs";
import { barePages } from "./bare-tables.mjs";
import { measureProgram } from "./program-run.mjs";
import { describePainting } from "./process-memory.mjs";
import { printResults } from "./results-table.mjs";

const { values } = parseArgs({
  options: {
    sizes: { type: "string", default: "500,2500,10000" },
    visits: { type: "string", default: "10" },
    rounds: { type: "string", default: "5" },
    "pdf-up-to": { type: "string", default: "2500" },
    "pdf-load": { type: "string", default: "on" },
    import: { type: "string", default: "on" },
    quiet: { type: "string", default: "30" },
    "step-timeout": { type: "string", default: "900" },
    painting: { type: "string", default: "default" },
    json: { type: "string" },
  },
});
if (!existsSync(executable)) throw new Error(`no program at ${executable}; build it first`);
if (!process.env.DISPLAY) throw new Error("no display: run under xvfb-run");

const options = {
  visits: Number(values.visits),
  rounds: Number(values.rounds),
  pdfUpTo: Number(values["pdf-up-to"]),
  pdfLoad: values["pdf-load"] !== "off",
  importFile: values.import !== "off",
  stepTimeoutMs: Number(values["step-timeout"]) * 1000,
  settleMs: 3000,
  // How long a score save is watched after its key: the save goes 500 ms after
  // it, and anything it makes the page do after that shows within this time.
  saveWatchMs: 5000,
  // How long the bare table is watched after its panel is shown.
  panelWatchMs: 1000,
  quietMs: Math.max(3, Number(values.quiet)) * 1000,
  painting: values.painting,
};

async function measureBare(participants, viewport, painting) {
  const browser = await startBareBrowser(viewport, painting);
  try {
    const loads = {};
    for (const page of barePages) {
      loads[page] = [];
      for (let round = 0; round < options.rounds; round += 1) loads[page].push(await browser.load(page, participants));
    }
    // The score save's frame gaps beside those of the bare scoring table left idle as long.
    await browser.load("scoring", participants);
    const idleGaps = [];
    for (let round = 0; round < options.rounds; round += 1) idleGaps.push(await browser.idleFrameGapMs(options.saveWatchMs));
    const panelGaps = [];
    for (let round = 0; round < options.rounds; round += 1) panelGaps.push(await browser.panelFrameGapMs(options.panelWatchMs));
    // The memory beside the program's: the larger of the two tables loaded.
    await browser.load("participants", participants);
    return { loads, idleGaps, panelGaps, painting: browser.painting(), memory: await browser.memoryMiB(options.settleMs) };
  } finally {
    await browser.quit();
  }
}

const results = [];
for (const size of values.sizes.split(",").map(Number)) {
  const started = Date.now();
  const program = await measureProgram(size, options);
  const bare = program.participants ? await measureBare(program.participants, program.viewport, program.painting) : null;
  delete program.participants;
  results.push({ size, program, bare });
  console.error(`${size} participants, painted ${describePainting(program.painting)}, measured in ${((Date.now() - started) / 60_000).toFixed(1)} min`);
  for (const error of program.errors) console.error(`  failed: ${error}`);
}

printResults(results, options);
if (values.json) writeFileSync(values.json, JSON.stringify({ date: new Date().toISOString(), options, results }, null, 2));
