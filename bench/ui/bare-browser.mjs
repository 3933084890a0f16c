// The bare tables in WebKit's own MiniBrowser, driven by the same
// WebKitWebDriver and library as the program: load time to the first drawn
// frame, and the memory of the browser with its WebKit processes.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { setTimeout as sleep } from "node:timers/promises";
import { bareTable } from "./bare-tables.mjs";
import { longestFrameGap, watchFrameGaps } from "./page-probe.mjs";
import { findProcess, treeMemoryMiB, webProcessPainting } from "./process-memory.mjs";
import { Capabilities, DriverService, Executor, HttpClient, WebDriver } from "./webdriver.mjs";

const webkitLibDir = () => execFileSync("pkg-config", ["--variable=libdir", "webkit2gtk-4.1"], { encoding: "utf8" }).trim();
const which = (program) => execFileSync("which", [program], { encoding: "utf8" }).trim();

// The environment that has the browser's web process paint as `painting`
// ({ tiles, composited }, as read from the program's web process). MiniBrowser
// cannot be given a view's hardware acceleration policy, which the program sets
// where GL is software; WebKit's own variable sets the same policy for every view.
function paintingEnvironment({ tiles, composited }) {
  const environment = { ...process.env, WEBKIT_SKIA_ENABLE_CPU_RENDERING: tiles === "cpu" ? "1" : "0" };
  delete environment.WEBKIT_DISABLE_COMPOSITING_MODE;
  if (!composited) environment.WEBKIT_DISABLE_COMPOSITING_MODE = "1";
  return environment;
}

export async function startBareBrowser({ width, height }, painting) {
  const folder = mkdtempSync(path.join(tmpdir(), "velmora-bare-"));
  const service = new DriverService.Builder(which("WebKitWebDriver"))
    .setLoopback(true)
    .setEnvironment(paintingEnvironment(painting))
    .build();
  const url = await service.start();
  const capabilities = new Capabilities();
  capabilities.set("webkitgtk:browserOptions", {
    binary: path.join(webkitLibDir(), "webkit2gtk-4.1", "MiniBrowser"),
    args: ["--automation"],
  });
  const driver = WebDriver.createSession(new Executor(new HttpClient(url)), capabilities);
  await driver.getSession();
  const port = new URL(url).port;
  const servicePid = findProcess(({ command }) => command.includes(`--port=${port}`));
  const browserPid = findProcess(({ parent }) => parent === servicePid);

  // The window's inner size matched to the program's, whatever the browser's toolbar takes.
  const inner = await driver.executeScript("return [innerWidth, innerHeight]");
  const rect = await driver.manage().window().getRect();
  await driver.manage().window().setRect({ x: 0, y: 0, width: rect.width + width - inner[0], height: rect.height + height - inner[1] });

  return {
    // Milliseconds from navigation start to the end of the first frame with the table.
    async load(page, participants) {
      const file = path.join(folder, `${page}-${participants.length}.html`);
      writeFileSync(file, bareTable(page, participants));
      await driver.get("about:blank");
      await driver.get(pathToFileURL(file).href);
      await driver.wait(() => driver.executeScript("return window.__drawn ?? null"), 600_000);
      return driver.executeScript("return window.__drawn");
    },
    // The longest time the page last loaded drew no frame while it did nothing for `ms`.
    async idleFrameGapMs(ms) {
      const since = await driver.executeScript("return performance.timeOrigin + performance.now()");
      await watchFrameGaps(driver);
      await sleep(ms);
      return longestFrameGap(driver, since);
    },
    // The same after a panel of the table's first 100 rows, made beforehand and
    // kept out of sight, is shown over the page: what drawing a kept tab costs a
    // static page, beside what the page pays for nothing at all.
    async panelFrameGapMs(ms) {
      await driver.executeScript(`
        if (document.getElementById("bare-panel")) return;
        const table = document.querySelector("table");
        const panel = document.createElement("div");
        panel.id = "bare-panel";
        panel.style.cssText = "display:none;position:absolute;inset:0 0 auto 0;background:#fff";
        const copy = table.cloneNode(false);
        copy.append(table.tHead.cloneNode(true), document.createElement("tbody"));
        for (const row of [...table.tBodies[0].rows].slice(0, 100)) copy.tBodies[0].append(row.cloneNode(true));
        panel.append(copy);
        document.body.append(panel);`);
      await sleep(500);
      const since = await driver.executeScript("return performance.timeOrigin + performance.now()");
      await watchFrameGaps(driver);
      await driver.executeScript(`document.getElementById("bare-panel").style.display = "block"`);
      await sleep(ms);
      const gap = await longestFrameGap(driver, since);
      await driver.executeScript(`document.getElementById("bare-panel").style.display = "none"`);
      return gap;
    },
    // How the browser's web process paints, to be shown beside the program's.
    painting: () => webProcessPainting(browserPid),
    async memoryMiB(settleMs) {
      await sleep(settleMs);
      return treeMemoryMiB(browserPid);
    },
    async quit() {
      try {
        await driver.quit();
      } finally {
        await service.kill();
        rmSync(folder, { recursive: true, force: true });
      }
    },
  };
}
