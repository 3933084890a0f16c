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

const field = (rollup, name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, "m").exec(rollup)?.[1] ?? 0);

// The memory of `pid` and all its descendants, in MiB: `pss` is their whole
// PSS; `held` leaves out the pages of mapped files (the libraries' code above
// all), whose share of each page falls and rises with the number of other
// processes on the machine that map the same library, so that only the
// anonymous and shared memory the processes hold themselves is counted.
export function treeMemoryMiB(pid) {
  let pss = 0;
  let held = 0;
  for (const member of [pid, ...descendants(pid, processTable())]) {
    try {
      const rollup = readFileSync(`/proc/${member}/smaps_rollup`, "utf8");
      pss += field(rollup, "Pss");
      held += field(rollup, "Pss_Anon") + field(rollup, "Pss_Shmem");
    } catch {
      // ended meanwhile, or a process of another user
    }
  }
  return { pss: pss / 1024, held: held / 1024 };
}

// How the first web process below `pid` paints, null before one runs: `tiles`
// is "cpu" where WebKit was told to paint on the processor
// (WEBKIT_SKIA_ENABLE_CPU_RENDERING other than 0 in its environment), else
// "gl"; `composited` whether it runs WebKit's compositor thread (named
// ThreadedCompositor, of which the kernel keeps the last 15 characters), which
// a view whose hardware acceleration is off never starts.
export function webProcessPainting(pid) {
  const table = processTable();
  const web = descendants(pid, table).find((member) => table.find((entry) => entry.pid === member)?.command[0]?.endsWith("/WebKitWebProcess"));
  if (web === undefined) return null;
  const variables = readFileSync(`/proc/${web}/environ`, "utf8").split("\0");
  const value = variables.find((entry) => entry.startsWith("WEBKIT_SKIA_ENABLE_CPU_RENDERING="))?.split("=")[1];
  const threadName = (thread) => {
    try {
      return readFileSync(`/proc/${web}/task/${thread}/comm`, "utf8").trim();
    } catch {
      return "";
    }
  };
  return {
    tiles: value !== undefined && value !== "0" ? "cpu" : "gl",
    composited: readdirSync(`/proc/${web}/task`).some((thread) => threadName(thread).endsWith("Compositor")),
  };
}

// The processes below `pid`, children before their own.
export const descendantsOf = (pid) => descendants(pid, processTable());

// The painting above in words, as the runs print it.
export const describePainting = (painting) =>
  painting === null
    ? "with no web process seen"
    : `${painting.tiles === "cpu" ? "on the processor" : "through GL"}, ${painting.composited ? "composited with GL" : "without the GL compositor"}`;

// PSS of `pid` and all its descendants, in MiB.
export const treePssMiB = (pid) => treeMemoryMiB(pid).pss;
