#!/usr/bin/env node
// Start-up time (process start to the first command answered) and resident
// memory (the program with its WebKit processes) of the program, beside a
// bare GTK + WebKitGTK window that loads an empty page from a custom scheme
// and makes one call. Run by hand, on a display or under xvfb-run:
//
//   xvfb-run -a node bench/host/startup-memory.mjs build/velmora [runs]
//
// Prints the medians and the program's ratios to the bare window.
import { execFileSync, spawn } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

const here = import.meta.dirname;
const program = path.resolve(process.argv[2] ?? path.join(here, "../../build/velmora"));
const runs = Number(process.argv[3] ?? 5);
const settleMs = 2000;
if (!existsSync(program)) throw new Error(`no program at ${program}; build it first`);
if (!process.env.DISPLAY) throw new Error("no display: run under xvfb-run -a");

const work = mkdtempSync(path.join(tmpdir(), "velmora-bench-"));
const flags = (packages) => execFileSync("pkg-config", ["--cflags", "--libs", ...packages], { encoding: "utf8" }).trim().split(/\s+/);
execFileSync("cc", ["-O2", "-o", path.join(work, "bare-window"), path.join(here, "bare_window.c"), ...flags(["webkit2gtk-4.1", "gtk+-3.0"])]);
execFileSync("cc", ["-O2", "-shared", "-fPIC", "-o", path.join(work, "probe.so"), path.join(here, "first_answer_probe.c"), "-ldl"]);

function children(pid) {
  const all = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (parent === pid) all.push(Number(entry), ...children(Number(entry)));
    } catch {
      // ended meanwhile
    }
  }
  return all;
}

// Resident and proportional set sizes of a process tree, in KiB.
function memoryOf(pid) {
  let rss = 0;
  let pss = 0;
  for (const member of [pid, ...children(pid)]) {
    try {
      const rollup = readFileSync(`/proc/${member}/smaps_rollup`, "utf8");
      rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)[1]);
      pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)[1]);
    } catch {
      // ended meanwhile
    }
  }
  return { rss, pss };
}

async function measure(binary) {
  const folder = mkdtempSync(path.join(work, "run-"));
  const exe = path.join(folder, path.basename(binary));
  copyFileSync(binary, exe);
  const mark = path.join(folder, "first-answer");
  const started = process.hrtime.bigint();
  const child = spawn(exe, [], {
    cwd: folder,
    stdio: "ignore",
    env: { ...process.env, LD_PRELOAD: path.join(work, "probe.so"), FIRST_ANSWER_FILE: mark },
  });
  const deadline = Date.now() + 30_000;
  while (!existsSync(mark) || readFileSync(mark, "utf8").trim() === "") {
    if (Date.now() > deadline) throw new Error(`${binary} answered no call within 30 s`);
    await sleep(5);
  }
  const startupMs = Number(BigInt(readFileSync(mark, "utf8").trim()) - started) / 1e6;
  await sleep(settleMs);
  const memory = memoryOf(child.pid);
  for (const member of children(child.pid)) process.kill(member, "SIGTERM");
  child.kill("SIGTERM");
  await new Promise((resolve) => child.once("exit", resolve));
  return { startupMs, ...memory };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const results = { velmora: [], bare: [] };
try {
  for (let run = 0; run < runs; run += 1) {
    results.bare.push(await measure(path.join(work, "bare-window")));
    results.velmora.push(await measure(program));
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}

const summary = {};
for (const [name, list] of Object.entries(results)) {
  summary[name] = {
    startupMs: median(list.map((r) => r.startupMs)),
    rssMiB: median(list.map((r) => r.rss)) / 1024,
    pssMiB: median(list.map((r) => r.pss)) / 1024,
  };
}
console.log(`runs: ${runs} each, medians; memory ${settleMs} ms after the first answer`);
for (const [name, s] of Object.entries(summary)) {
  console.log(
    `${name.padEnd(8)} start→first answer ${s.startupMs.toFixed(0).padStart(5)} ms   ` +
      `RSS ${s.rssMiB.toFixed(1).padStart(7)} MiB   PSS ${s.pssMiB.toFixed(1).padStart(7)} MiB`,
  );
}
const ratio = (key) => (summary.velmora[key] / summary.bare[key]).toFixed(2);
console.log(`ratio    start-up ${ratio("startupMs")}×   RSS ${ratio("rssMiB")}×   PSS ${ratio("pssMiB")}×   (goal ≤ 1.3×)`);
