// Proportional set size of a process and everything it started (WebKit's web,
// network and GPU processes, their sandbox wrappers), read from /proc.
import { readFileSync, readdirSync } from "node:fs";

function processTable() {
  const table = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      const command = readFileSync(`/proc/${entry}/cmdline`, "utf8").split("\0");
      table.push({ pid: Number(entry), parent, command });
    } catch {
      // ended meanwhile
    }
  }
  return table;
}

// The first process whose { pid, parent, command } satisfies `matches` (the
// command line as a list), or null.
export function findProcess(matches) {
  return processTable().find(matches)?.pid ?? null;
}

function descendants(pid, table) {
  const below = table.filter((entry) => entry.parent === pid).map((entry) => entry.pid);
  return below.flatMap((child) => [child, ...descendants(child, table)]);
}

// PSS of `pid` and all its descendants, in MiB.
export function treePssMiB(pid) {
  let kib = 0;
  for (const member of [pid, ...descendants(pid, processTable())]) {
    try {
      kib += Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${member}/smaps_rollup`, "utf8"))[1]);
    } catch {
      // ended meanwhile, or a process of another user
    }
  }
  return kib / 1024;
}
