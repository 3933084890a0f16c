// The result list PDF from the click on its button to the complete file on
// disk. The host's save dialog is a native window: it is accepted with Enter
// (xdotool) as soon as it shows, keeping the name and folder it proposes.
import { existsSync, openSync, readSync, closeSync, rmSync, statSync } from "node:fs";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { byText, run } from "../../tests/e2e/harness.mjs";
import { underCpuLoad } from "./cpu-load.mjs";
import { longestFrameGap, watchFrameGaps } from "./page-probe.mjs";
import { treePssMiB } from "./process-memory.mjs";

// A PDF ends with its end-of-file marker, so a file still being written does not pass.
export function complete(file) {
  if (!existsSync(file)) return false;
  const size = statSync(file).size;
  if (size < 16) return false;
  const tail = Buffer.alloc(16);
  const fd = openSync(file, "r");
  try {
    readSync(fd, tail, 0, 16, size - 16);
  } finally {
    closeSync(fd);
  }
  return tail.toString("latin1").includes("%%EOF");
}

// The save dialog comes up without a title, as do windows that were there before it.
export async function untitledWindows() {
  try {
    const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", "^$"]);
    return stdout.trim().split("\n");
  } catch {
    return [];
  }
}

// Expects the reports page drawn for the tournament named `tournamentName`.
export async function timeResultListPdf(driver, { folder, pid, tournamentName, timeoutMs }) {
  const file = path.join(folder, `Gesamtauswertung_${tournamentName}.pdf`);
  await watchFrameGaps(driver);
  const earlier = new Set(await untitledWindows());
  const clicked = Date.now();
  await (await driver.findElement(byText("PDF Export", "button"))).click();
  let pressed = 0;
  let accepted = null;
  let peakMiB = 0;
  while (!complete(file)) {
    if (Date.now() - clicked > timeoutMs) throw new Error(`no PDF after ${timeoutMs / 1000} s`);
    peakMiB = Math.max(peakMiB, treePssMiB(pid));
    if (accepted === null) {
      const dialog = (await untitledWindows()).find((id) => !earlier.has(id));
      // A freshly mapped dialog may miss the first key: Enter again while it is there
      // (a press that finds it closed meanwhile fails, and that is fine).
      if (dialog && Date.now() - pressed > 300) {
        await run("xdotool", ["windowfocus", "--sync", dialog, "key", "--clearmodifiers", "Return"]).catch(() => null);
        pressed = Date.now();
      } else if (!dialog && pressed > 0) {
        accepted = pressed;
      }
    }
    await sleep(100);
  }
  accepted ??= pressed;
  const written = Date.now();
  return {
    clickToFileMs: written - clicked,
    acceptedToFileMs: written - accepted,
    longestBlockMs: await longestFrameGap(driver, accepted),
    peakMiB,
  };
}

// The longest time the page drew no frame while a worker of its own did nothing
// but compute for `ms`: what the page can draw beside any busy worker, the
// reference for the PDF worker's figure.
const referenceWorker = `
  const [ms, done] = arguments;
  const code = "onmessage = ({ data }) => { const end = Date.now() + data; let x = 0; while (Date.now() < end) x += Math.sqrt(x + 1); postMessage(x); }";
  const worker = new Worker(URL.createObjectURL(new Blob([code], { type: "text/javascript" })));
  let last = performance.now();
  let longest = 0;
  let stopped = false;
  const frame = (now) => {
    longest = Math.max(longest, now - last);
    last = now;
    if (!stopped) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  worker.onmessage = () => {
    stopped = true;
    worker.terminate();
    done(Math.max(longest, performance.now() - last));
  };
  worker.postMessage(ms);`;

// The result list PDF again with every core kept busy, then the reference worker
// for as long as the document took, under the same load.
export async function timeLoadedResultListPdf(driver, options) {
  rmSync(path.join(options.folder, `Gesamtauswertung_${options.tournamentName}.pdf`), { force: true });
  return underCpuLoad(async () => {
    const pdf = await timeResultListPdf(driver, options);
    return { ...pdf, referenceBlockMs: await driver.executeAsyncScript(referenceWorker, pdf.acceptedToFileMs) };
  });
}
