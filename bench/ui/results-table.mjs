// The run as two Markdown tables: each figure per size (with its ratio to the
// bare table where there is one), then each figure's growth against the
// smallest size.
import { loadWorkers } from "./cpu-load.mjs";
import { describePainting } from "./process-memory.mjs";
import { reportSteps } from "./reports-page.mjs";

const median = (list) => {
  const valid = (list ?? []).filter((value) => typeof value === "number");
  if (valid.length === 0) return null;
  const sorted = [...valid].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
// Later visits show what a page costs once the program has warmed up; with one visit there is only the first.
const laterVisits = (list) => median(list?.length > 1 ? list.slice(1) : list);

const ms = (value) => `${Math.round(value).toLocaleString("en")} ms`;
const seconds = (value) => `${(value / 1000).toFixed(1)} s`;
const mib = (value) => `${Math.round(value).toLocaleString("en")} MiB`;
const times = (value) => `${value.toFixed(2)}×`;

function rows({ visits, quietMs }) {
  const later = visits > 1 ? `median of visits 2–${visits}` : "one visit";
  const quiet = `${quietMs / 1000} s after the last visit`;
  return [
    { label: `participants page, navigation to drawn (${later})`, unit: ms, get: (r) => laterVisits(r.program.visits?.participants), bare: (r) => median(r.bare?.loads.participants) },
    { label: "participants page, first visit", unit: ms, get: (r) => r.program.visits?.participants[0] },
    { label: "participants page, first visit: longest time without a frame (its list read)", unit: ms, get: (r) => r.program.visitGaps?.participants[0] },
    { label: `participants page, longest time without a frame (${later})`, unit: ms, get: (r) => laterVisits(r.program.visitGaps?.participants) },
    { label: "bare participants table, navigation to drawn", unit: ms, get: (r) => median(r.bare?.loads.participants) },
    { label: `scoring page, navigation to drawn (${later})`, unit: ms, get: (r) => laterVisits(r.program.visits?.scoring), bare: (r) => median(r.bare?.loads.scoring) },
    { label: "scoring page, first visit", unit: ms, get: (r) => r.program.visits?.scoring[0] },
    { label: "scoring page, first visit: longest time without a frame (its list read)", unit: ms, get: (r) => r.program.visitGaps?.scoring[0] },
    { label: `scoring page, longest time without a frame (${later})`, unit: ms, get: (r) => laterVisits(r.program.visitGaps?.scoring) },
    { label: "bare scoring table, navigation to drawn", unit: ms, get: (r) => median(r.bare?.loads.scoring) },
    { label: "bare scoring table, longest time without a frame while idle", unit: ms, get: (r) => median(r.bare?.idleGaps) },
    { label: "bare scoring table, longest time without a frame after a panel of 100 rows is shown", unit: ms, get: (r) => median(r.bare?.panelGaps) },
    { label: "memory (PSS), first visit of each page", unit: mib, get: (r) => r.program.memoryFirst?.pss, bare: (r) => r.bare?.memory.pss },
    { label: `memory (PSS), after ${visits} visits of each page`, unit: mib, get: (r) => r.program.memoryVisited?.pss, base: (r) => r.program.memoryFirst?.pss },
    { label: `memory (PSS), ${quiet}`, unit: mib, get: (r) => r.program.memoryQuiet?.pss, base: (r) => r.program.memoryFirst?.pss },
    { label: "bare table memory (PSS)", unit: mib, get: (r) => r.bare?.memory.pss },
    // Without the pages of mapped files, whose share moves with the other processes on the machine.
    { label: "memory held (PSS without mapped files), first visit of each page", unit: mib, get: (r) => r.program.memoryFirst?.held, bare: (r) => r.bare?.memory.held },
    { label: `memory held (PSS without mapped files), after ${visits} visits of each page`, unit: mib, get: (r) => r.program.memoryVisited?.held, base: (r) => r.program.memoryFirst?.held },
    { label: `memory held (PSS without mapped files), ${quiet}`, unit: mib, get: (r) => r.program.memoryQuiet?.held, base: (r) => r.program.memoryFirst?.held },
    { label: "bare table memory held (PSS without mapped files)", unit: mib, get: (r) => r.bare?.memory.held },
    { label: "dashboard, navigation to drawn", unit: ms, get: (r) => median(r.program.dashboard?.dashboardOpen.map((x) => x.ms)) },
    { label: "dashboard, longest frame gap while opened", unit: ms, get: (r) => median(r.program.dashboard?.dashboardOpen.map((x) => x.blockMs)) },
    { label: "participant dialog, first opening of the session to its form filled", unit: ms, get: (r) => r.program.dashboard?.dialogFirstOpen?.ms },
    { label: "participant dialog, longest frame gap at its first opening (the bare table showing a panel)", unit: ms, get: (r) => r.program.dashboard?.dialogFirstOpen?.blockMs, beside: (r) => median(r.bare?.panelGaps) },
    { label: "participant dialog, later openings to its form filled", unit: ms, get: (r) => median(r.program.dashboard?.dialogOpen?.map((x) => x.ms)) },
    { label: "participant dialog, longest frame gap at a later opening (the bare table showing a panel)", unit: ms, get: (r) => median(r.program.dashboard?.dialogOpen?.map((x) => x.blockMs)), beside: (r) => median(r.bare?.panelGaps) },
    { label: "participant dialog, Save to the dialog gone", unit: ms, get: (r) => median(r.program.dashboard?.dialogSave?.map((x) => x.ms)) },
    { label: "participant dialog, longest frame gap after its Save (list read again)", unit: ms, get: (r) => median(r.program.dashboard?.dialogSave?.map((x) => x.blockMs)) },
    { label: "dashboard: check-in switched in the dialog to drawn", unit: ms, get: (r) => median(r.program.dashboard?.checkIn.map((x) => x.ms)) },
    { label: "dashboard: longest frame gap after a check-in (dialog and list)", unit: ms, get: (r) => median(r.program.dashboard?.checkIn.map((x) => x.blockMs)) },
    { label: "header search, first focus to its participants read", unit: ms, get: (r) => r.program.dashboard?.searchFocus.ms },
    { label: "header search, longest frame gap after the first focus", unit: ms, get: (r) => r.program.dashboard?.searchFocus.blockMs },
    { label: "header search, first letter to results drawn", unit: ms, get: (r) => r.program.dashboard?.searchLetter.ms },
    { label: "header search, longest frame gap after the first letter", unit: ms, get: (r) => r.program.dashboard?.searchLetter.blockMs },
    { label: "click on a score cell to its input", unit: ms, get: (r) => median(r.program.cellClick) },
    { label: "key to repaint in a score cell", unit: ms, get: (r) => median(r.program.cellKey) },
    { label: "score save: longest frame gap after the key (the bare scoring table idle as long)", unit: ms, get: (r) => median(r.program.saveGap), beside: (r) => median(r.bare?.idleGaps) },
    { label: "score save: key to the grid settled (saved shown, then ten frames without a gap over 50 ms)", unit: ms, get: (r) => median(r.program.saveSettled) },
    { label: "participants: sort by score (descending)", unit: ms, get: (r) => r.program.sortMs },
    { label: "participants: filter unpaid", unit: ms, get: (r) => r.program.filterMs },
    { label: "participants: open the dialog (form ready)", unit: ms, get: (r) => r.program.dialogOpenMs },
    { label: "participants: close the dialog", unit: ms, get: (r) => r.program.dialogCloseMs },
    ...["visit", ...reportSteps].flatMap((name) => {
      const what = name === "visit" ? "reports page, navigation" : `reports page, ${name}`;
      const figure = (key) => (r) => median(r.program.reports?.[name]?.map((entry) => entry[key]));
      return [
        { label: `${what}: click to drawn`, unit: ms, get: figure("ms") },
        { label: `${what}: longest time without a frame (the bare scoring table idle)`, unit: ms, get: figure("gap"), beside: (r) => median(r.bare?.idleGaps) },
      ];
    }),
    { label: "PDF result list, click to file written", unit: seconds, get: (r) => r.program.pdf?.clickToFileMs },
    { label: "PDF result list, dialog accepted to file written", unit: seconds, get: (r) => r.program.pdf?.acceptedToFileMs },
    { label: "PDF result list, longest frame gap while made", unit: ms, get: (r) => r.program.pdf?.longestBlockMs },
    { label: "PDF result list, peak memory (PSS)", unit: mib, get: (r) => r.program.pdf?.peakMiB },
    { label: `PDF result list under stress-ng --cpu ${loadWorkers}, dialog accepted to file written`, unit: seconds, get: (r) => r.program.pdfLoaded?.acceptedToFileMs },
    { label: `PDF result list under stress-ng --cpu ${loadWorkers}, longest frame gap (a CPU-bound worker as long)`, unit: ms, get: (r) => r.program.pdfLoaded?.longestBlockMs, beside: (r) => r.program.pdfLoaded?.referenceBlockMs },
    { label: "import of 10,000: file chosen to preview", unit: ms, get: (r) => r.program.import?.readMs },
    { label: "import of 10,000: longest frame gap while read", unit: ms, get: (r) => r.program.import?.readBlockMs },
    { label: "import of 10,000: click to success message", unit: ms, get: (r) => r.program.import?.importMs },
    { label: "import of 10,000: longest frame gap while imported", unit: ms, get: (r) => r.program.import?.importBlockMs },
    { label: "import of 10,000: success message to the list drawn again", unit: ms, get: (r) => r.program.import?.reloadMs },
    { label: "import of 10,000: longest frame gap while the list is read again", unit: ms, get: (r) => r.program.import?.reloadBlockMs },
  ];
}

const table = (header, lines) =>
  [`| ${header.join(" | ")} |`, `|${header.map((_, i) => (i ? "---:" : "---")).join("|")}|`, ...lines.map((line) => `| ${line.join(" | ")} |`)].join("\n");

export function printResults(results, options) {
  const sizes = results.map((r) => r.size.toLocaleString("en"));
  const known = (value) => typeof value === "number";
  const figures = rows(options).map((row) => ({ ...row, values: results.map((r) => row.get(r)) }));

  const cell = (row, r, value) => {
    if (!known(value)) return "–";
    const bare = row.bare?.(r);
    const base = row.base?.(r);
    if (known(bare)) return `${row.unit(value)} (${times(value / bare)} bare)`;
    if (known(row.beside?.(r))) return `${row.unit(value)} (${row.unit(row.beside(r))})`;
    if (known(base)) return `${row.unit(value)} (${value >= base ? "+" : ""}${(((value - base) / base) * 100).toFixed(0)} %)`;
    return row.unit(value);
  };
  const painting = results.map(
    (r) => `${r.size.toLocaleString("en")}: the program ${describePainting(r.program.painting)}, the bare tables ${r.bare ? describePainting(r.bare.painting) : "not run"}`,
  );
  console.log(`\nWebKit painted ${painting.join("; ")}.`);
  console.log(`\nMedians; ratios to the bare table of the same size in brackets; memory growth over visits in per cent.\n`);
  console.log(table(["", ...sizes], figures.map((row) => [row.label, ...results.map((r, i) => cell(row, r, row.values[i]))])));

  const grown = figures.filter((row) => known(row.values[0]) && row.values.slice(1).some(known));
  if (results.length > 1 && grown.length > 0) {
    console.log(`\nGrowth against ${sizes[0]} participants (linear would be ${results.map((r) => times(r.size / results[0].size)).join(", ")}).\n`);
    console.log(table(["", ...sizes], grown.map((row) => [row.label, ...row.values.map((value) => (known(value) ? times(value / row.values[0]) : "–"))])));
  }
}
