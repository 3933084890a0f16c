#!/usr/bin/env node
// Start-up time (process start to the first command answered) and resident
// memory (the program with its WebKit processes) of the program, beside a
// bare GTK + WebKitGTK window that loads an empty page from a custom scheme
// and makes one call, painting the way the program does (it is built with the
// program's own choice of the painting path). Run by hand, on a display or
// under xvfb-run:
//
//   xvfb-run -a node bench/host/startup-memory.mjs build/velmora [runs] [quiet s]
//
// With `quiet s`, memory is read a second time that many seconds after the
// first answer: the program's web processes keep freed memory half a minute
// before they give it back (src/web_process/), so what the start freed is
// still counted 2 s after it.
// Prints the medians with their ranges, the program's ratios to the bare
// window, and how each one's web process painted. Memory is given as PSS and
// as what the processes hold themselves (PSS without the pages of mapped files,
// whose share moves with whatever else on the machine maps the same libraries).
import { execFileSync, spawn } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { descendantsOf, describePainting, treeMemoryMiB, webProcessPainting } from "../ui/process-memory.mjs";

const here = import.meta.dirname;
const program = path.resolve(process.argv[2] ?? path.join(here, "../../build/velmora"));
const runs = Number(process.argv[3] ?? 5);
const settleMs = 2000;
const quietMs = Number(process.argv[4] ?? 0) * 1000;
if (!existsSync(program)) throw new Error(`no program at ${program}; build it first`);
if (!process.env.DISPLAY) throw new Error("no display: run under xvfb-run -a");

const work = mkdtempSync(path.join(tmpdir(), "velmora-bench-"));
const flags = (packages) => execFileSync("pkg-config", ["--cflags", "--libs", ...packages], { encoding: "utf8" }).trim().split(/\s+/);
const sources = path.join(here, "../../src");
execFileSync("c++", [
  "-std=c++20", "-O2", "-I", sources, "-o", path.join(work, "bare-window"),
  path.join(here, "bare_window.cpp"), path.join(sources, "host/web_process_painting.cpp"),
  ...flags(["webkit2gtk-4.1", "gtk+-3.0", "egl"]),
]);
execFileSync("cc", ["-O2", "-shared", "-fPIC", "-o", path.join(work, "probe.so"), path.join(here, "first_answer_probe.c"), "-ldl"]);

// The probe's marks, in milliseconds after `started`, once the call is answered.
function marksOf(file, started) {
  if (!existsSync(file)) return null;
  const marks = Object.fromEntries(
    readFileSync(file, "utf8").trim().split("\n").filter(Boolean).map((line) => {
      const [name, ns] = line.split(" ");
      return [name, Number(BigInt(ns) - started) / 1e6];
    }),
  );
  return marks.call === undefined ? null : marks;
}

async function measure(binary) {
  const folder = mkdtempSync(path.join(work, "run-"));
  const exe = path.join(folder, path.basename(binary));
  copyFileSync(binary, exe);
  const markFile = path.join(folder, "first-answer");
  const started = process.hrtime.bigint();
  const child = spawn(exe, [], {
    cwd: folder,
    stdio: "ignore",
    env: { ...process.env, LD_PRELOAD: path.join(work, "probe.so"), FIRST_ANSWER_FILE: markFile },
  });
  const deadline = Date.now() + 30_000;
  let marks;
  while (!(marks = marksOf(markFile, started))) {
    if (Date.now() > deadline) throw new Error(`${binary} answered no call within 30 s`);
    await sleep(5);
  }
  await sleep(settleMs);
  const { pss, held } = treeMemoryMiB(child.pid);
  const painting = webProcessPainting(child.pid);
  await sleep(Math.max(quietMs - settleMs, 0));
  const quiet = quietMs > 0 ? treeMemoryMiB(child.pid) : { pss: NaN, held: NaN };
  for (const member of descendantsOf(child.pid)) process.kill(member, "SIGTERM");
  child.kill("SIGTERM");
  await new Promise((resolve) => child.once("exit", resolve));
  return { pageMs: marks.page, startupMs: marks.call, pssMiB: pss, heldMiB: held, quietPssMiB: quiet.pss, quietHeldMiB: quiet.held, painting };
}

const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];

// The bare window runs first in each round, so that neither always follows the other's exit.
const results = { bare: [], velmora: [] };
try {
  for (let run = 0; run < runs; run += 1) {
    results.bare.push(await measure(path.join(work, "bare-window")));
    results.velmora.push(await measure(program));
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}

const figure = (list, key, digits) => {
  const values = sorted(list.map((r) => r[key]));
  return `${median(values).toFixed(digits)} (${values[0].toFixed(digits)}–${values.at(-1).toFixed(digits)})`;
};
console.log(`${runs} runs each, medians (ranges); memory ${settleMs} ms after the first answer`);
for (const [name, list] of Object.entries(results)) {
  const paintings = [...new Set(list.map((r) => describePainting(r.painting)))].join("; ");
  console.log(
    `${name.padEnd(8)} start→page answered ${figure(list, "pageMs", 0)} ms   start→first call answered ${figure(list, "startupMs", 0)} ms   ` +
      `PSS ${figure(list, "pssMiB", 1)} MiB, held ${figure(list, "heldMiB", 1)} MiB   painting ${paintings}`,
  );
  if (quietMs > 0) {
    console.log(`${"".padEnd(8)} ${quietMs / 1000} s after: PSS ${figure(list, "quietPssMiB", 1)} MiB, held ${figure(list, "quietHeldMiB", 1)} MiB`);
  }
}
const ratio = (key) => (median(results.velmora.map((r) => r[key])) / median(results.bare.map((r) => r[key]))).toFixed(2);
console.log(`ratio    first answer ${ratio("startupMs")}×   PSS ${ratio("pssMiB")}×   held ${ratio("heldMiB")}×   (goal ≤ 1.3×)`);
if (quietMs > 0) console.log(`ratio    ${quietMs / 1000} s after: PSS ${ratio("quietPssMiB")}×   held ${ratio("quietHeldMiB")}×`);
