// Drives the real program through WebKitGTK's WebDriver. Every session runs a
// copy of the executable in a fresh temporary folder, so its data/ starts
// empty (or as a seed callback left it).
//
//   const app = await startApp({ seed: async (folder) => { ... } });
//   await app.driver.findElement(...);
//   const answer = await invoke(app.driver, "get_tournaments");  // { ok, value } or { ok: false, error }
//   await screenshot(app.driver, "tournaments-empty");
//   await app.quit();
//
// Inside a describe block whose `before` sets `driver`, the page steps wait
// for elements and call commands that must succeed:
//
//   const { find, findVisible, click, dialogClosed, command } = pageSteps(() => driver);
//   await click(byText("Speichern", "button"));
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { copyFile, mkdir, mkdtemp, readdir, readlink, rm, writeFile } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { promisify } from "node:util";
import { By, Capabilities, WebDriver } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http/index.js";

export const executable = process.env.VELMORA_EXE ?? path.resolve(import.meta.dirname, "../../build/velmora");
export const screenshotDir =
  process.env.VELMORA_SCREENSHOTS ?? path.join(path.dirname(executable), "screenshots");
export const origin = "velmora://localhost";

// How long one step may take before a test gives up on it. Steps wait for the
// program's own sign that they are done (an element, a toast, a file), so this
// is only the limit for a step that never ends: a PDF or a restore on a machine
// loaded many times over its cores still ends well within it.
export const WAIT_MS = 300_000;
// How long the end of a session may take before the test ends the program
// itself: a program without its main window may never answer it.
const QUIT_MS = 30_000;

export const run = promisify(execFile);

export async function hasProgram(name) {
  try {
    await run("which", [name]);
    return true;
  } catch {
    return false;
  }
}

// Elements by their whole visible text, by how that text starts, or inputs by their label's text.
export const byText = (text, tag = "*") => By.xpath(`//${tag}[normalize-space(.)=${JSON.stringify(text)}]`);
export const startsWith = (text, tag = "*") =>
  By.xpath(`//${tag}[starts-with(normalize-space(.), ${JSON.stringify(text)})]`);
export const labelled = (label) => By.xpath(`//input[@id=//label[normalize-space(.)=${JSON.stringify(label)}]/@for]`);

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export async function waitForDriver(url, child) {
  const deadline = Date.now() + WAIT_MS;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver ended with code ${child.exitCode}`);
    try {
      const response = await fetch(`${url}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  throw new Error("WebKitWebDriver did not start");
}

// The ids of the running processes of an executable (each test runs its own copy).
export async function processesOf(exe) {
  const running = [];
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if ((await readlink(`/proc/${entry}/exe`)) === exe) running.push(Number(entry));
    } catch {
      // gone, or not ours to look at
    }
  }
  return running;
}

// Copies the executable into a new temporary folder; `seed(folder)` may put
// files there (a data/3vavived.db, say) before the program starts.
export async function prepareFolder(seed) {
  const folder = await mkdtemp(path.join(tmpdir(), "velmora-e2e-"));
  const exe = path.join(folder, "velmora");
  await copyFile(executable, exe);
  if (seed) await seed(folder);
  return { folder, exe };
}

// While a page unloads, re-renders or closes an overlay, a lookup, a script or a
// click can meet a frame that is going away, a replaced element or a covering
// layer: such a step did not happen, so a wait tries it again until it runs out.
const transient = new Set(["NoSuchFrameError", "StaleElementReferenceError", "ElementClickInterceptedError"]);
export const retrying = (step) => async () => {
  try {
    return await step();
  } catch (error) {
    if (transient.has(error.name)) return null;
    throw error;
  }
};

// Waits until the page of the main window has its bridge and has rendered.
export async function waitForBoot(driver, timeout = WAIT_MS) {
  await driver.wait(
    retrying(() =>
      driver.executeScript(
        "return document.readyState === 'complete' && !!window.__VELMORA_IPC__ && " +
          "!!document.getElementById('root') && document.getElementById('root').childElementCount > 0",
      ),
    ),
    timeout,
    "the program's page did not boot",
  );
}

// Starts a driver session on a fresh copy of the program and waits for boot;
// `env(folder)` may give variables for the program (it inherits the driver's).
// With `beside` (an app started before), the program is started a second time
// in that app's folder, on its database, as a user who starts it twice does;
// quit it before that app, whose end removes the folder.
export async function startApp({ seed, boot = true, env, beside } = {}) {
  const { folder, exe } = beside ?? (await prepareFolder(seed));
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  const service = spawn("WebKitWebDriver", [`--port=${port}`], {
    stdio: ["ignore", "ignore", "pipe"],
    // The virtual display has no GPU, so WebKit would paint through Mesa's
    // software GL, whose painting thread has crashed the page on a loaded
    // machine; painting on the CPU serves such a display as well.
    env: { ...process.env, WEBKIT_SKIA_ENABLE_CPU_RENDERING: "1", ...(env ? await env(folder) : {}) },
  });
  let driverLog = "";
  service.stderr.on("data", (chunk) => (driverLog += chunk));
  // The program is the driver's child: ended by its id, it cannot outlive the test.
  const cleanup = async () => {
    service.kill();
    if (beside) return;
    for (const pid of await processesOf(exe)) {
      try {
        process.kill(pid, "SIGKILL");
      } catch {
        // it has just ended
      }
    }
    await rm(folder, { recursive: true, force: true });
  };
  try {
    await waitForDriver(url, service);
    const capabilities = new Capabilities();
    capabilities.set("webkitgtk:browserOptions", { binary: exe, args: [] });
    const driver = await WebDriver.createSession(new Executor(new HttpClient(url)), capabilities);
    await driver.manage().setTimeouts({ script: WAIT_MS });
    if (boot) await waitForBoot(driver);
    return {
      driver,
      folder,
      exe,
      async quit() {
        // A program that has lost its main window, or waits in a native dialog,
        // may never answer the end of the session; the cleanup ends it then.
        await Promise.race([driver.quit().catch(() => undefined), sleep(QUIT_MS, undefined, { ref: false })]);
        await cleanup();
      },
    };
  } catch (error) {
    await cleanup();
    throw new Error(`${error.message}\n${driverLog}`);
  }
}

// Calls a command (or a "plugin:" service) through the page's real bridge.
// Another program holds the write lock of the database in `folder` until the
// returned function lets it go: every write of the program then waits for
// SQLite's busy time and fails with "database is locked".
export async function holdWriteLock(folder) {
  const holder = spawn("sqlite3", [path.join(folder, "data", "3vavived.db")], { stdio: ["pipe", "pipe", "inherit"] });
  holder.stdin.write("BEGIN EXCLUSIVE;\nSELECT 'held';\n");
  await new Promise((resolve) => holder.stdout.once("data", resolve));
  return () =>
    new Promise((resolve) => {
      holder.on("exit", resolve);
      holder.stdin.end("ROLLBACK;\n.quit\n");
    });
}

export async function invoke(driver, name, args) {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__VELMORA_IPC__.invoke(arguments[0], arguments[1])
       .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error }));`,
    name,
    args ?? {},
  );
}

// Calls a command that must succeed and gives its value.
export async function succeed(driver, name, args) {
  const answer = await invoke(driver, name, args);
  assert.ok(answer.ok, `${name} failed: ${answer.error}`);
  return answer.value;
}

// Creates a tournament and makes it the active one, with the demo participants
// when `demo` is set; gives its id.
export async function createActiveTournament(driver, data, { demo = false } = {}) {
  const { id } = await succeed(driver, "create_tournament", { data });
  await succeed(driver, "set_active_tournament", { id });
  if (demo) await succeed(driver, "seed_demo_data", { tournamentId: id });
  return id;
}

// The tournament the pages that need the demo data are tried on.
export const demoTournament = {
  name: "3D Waldturnier 2026",
  location: "Musterstadt",
  date: "2026-06-14",
  organizer: "BSV Musterstadt",
  tournament_director: "Eva Berg",
  referee: "Jan Roth",
};

// What keeps a user from clicking the element now, or null when nothing does:
// it must be enabled, hold still over two frames (no opening or closing
// animation moves it) and be the topmost element at its centre (no overlay,
// closing dialog or toast above it, no page that ignores the pointer).
const clickBlockerScript = `
  const [element, done] = [arguments[0], arguments[arguments.length - 1]];
  const describe = (node) => node ? node.tagName.toLowerCase() + (node.getAttribute("data-slot") ? "[data-slot=" + node.getAttribute("data-slot") + "]" : "") + (node.className && typeof node.className === "string" ? "." + node.className.trim().split(/\\s+/).slice(0, 3).join(".") : "") : "nothing";
  const place = () => { const box = element.getBoundingClientRect(); return [box.left, box.top, box.width, box.height].join(","); };
  // Centred, so the page's sticky header cannot stand over it.
  element.scrollIntoView({ block: "center", inline: "center" });
  const before = place();
  // Frames stop while the window is not drawn; a timer then stands in for them.
  const nextFrame = (then) => { let ran = false; const once = () => { if (!ran) { ran = true; then(); } }; requestAnimationFrame(once); setTimeout(once, 100); };
  nextFrame(() => nextFrame(() => {
    if (!element.isConnected) return done("it was replaced");
    if (element.disabled || element.closest("[aria-disabled=true], fieldset[disabled]")) return done("it is disabled");
    if (place() !== before) return done("it is still moving");
    const box = element.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) return done("it has no size");
    const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    if (top !== element && !element.contains(top)) return done("it is covered by " + describe(top));
    done(null);
  }));`;

// No open dialog, its overlay or the pointer lock a modal puts on the page is left.
const overlayLeftScript = `
  const open = document.querySelector("[role=dialog], [role=alertdialog], .fixed.inset-0[data-state]");
  if (open) return "a dialog or overlay is still there: " + open.outerHTML.slice(0, 120);
  if (getComputedStyle(document.body).pointerEvents === "none") return "the page still ignores the pointer";
  return null;`;

// From now on keeps what each toast says as it shows or changes, in the page's
// session storage, which a reload leaves; what toasts said before is forgotten.
const keepToastsScript = `
  sessionStorage.setItem("kept-toasts", "[]");
  const said = new WeakMap();
  const look = (keep) => {
    for (const toast of document.querySelectorAll("li[data-sonner-toast]")) {
      if (said.get(toast) === toast.textContent) continue;
      said.set(toast, toast.textContent);
      if (keep) sessionStorage.setItem("kept-toasts", JSON.stringify([...JSON.parse(sessionStorage.getItem("kept-toasts")), toast.textContent]));
    }
  };
  look(false);
  window.__keptToasts?.disconnect();
  window.__keptToasts = new MutationObserver(() => look(true));
  window.__keptToasts.observe(document.body, { childList: true, subtree: true, characterData: true });`;

// `currentDriver` gives the session's driver once the test's `before` has started it.
export function pageSteps(currentDriver) {
  const first = async (locator) => (await currentDriver().findElements(locator))[0] ?? null;
  const find = (locator) => currentDriver().wait(retrying(() => first(locator)), WAIT_MS, `not found: ${locator}`);
  const visible = async (locator) => {
    const element = await first(locator);
    return element && (await element.isDisplayed()) ? element : null;
  };
  const findVisible = (locator) =>
    currentDriver().wait(retrying(() => visible(locator)), WAIT_MS, `not visible: ${locator}`);
  // Waits until `check()` gives null; a failure says what it gave last.
  const until = async (check, what) => {
    let last = "it was never checked";
    try {
      return await currentDriver().wait(
        retrying(async () => {
          last = await check();
          return last === null;
        }),
        WAIT_MS,
      );
    } catch (error) {
      if (error.name !== "TimeoutError") throw error;
      throw new Error(`${what}: ${last}`);
    }
  };
  const click = (locator) =>
    until(async () => {
      const element = await visible(locator);
      if (!element) return "it is not shown";
      const blocker = await currentDriver().executeAsyncScript(clickBlockerScript, element);
      if (blocker) return blocker;
      await element.click();
      return null;
    }, `could not click ${locator}`);
  const dialogClosed = () => until(() => currentDriver().executeScript(overlayLeftScript), "the dialog stayed open");
  // Waits until no transition or animation runs, such as a colour fading after a theme change.
  const settled = () =>
    until(
      () =>
        currentDriver().executeScript(
          "const running = document.getAnimations().filter((animation) => animation.playState === 'running' && animation.effect?.getComputedTiming().endTime !== Infinity); return running.length ? running.length + ' animations run' : null;",
        ),
      "the page did not settle",
    );
  // A toast stands a few seconds, and one before a reload only one: less than a
  // loaded machine may take between two looks. After `keepToasts()` the page
  // keeps what each new toast said, and `toastKept(start)` waits for one that began so.
  const keepToasts = () => currentDriver().executeScript(keepToastsScript);
  const toastKept = (start) =>
    until(async () => {
      const kept = await currentDriver()
        .executeScript("return JSON.parse(sessionStorage.getItem('kept-toasts') ?? '[]')")
        .catch(() => null);
      if (!kept) return "the page was between two documents";
      return kept.some((text) => text.startsWith(start)) ? null : `the toasts said ${JSON.stringify(kept)}`;
    }, `no toast "${start}"`);
  const command = (name, args) => succeed(currentDriver(), name, args);
  return { find, findVisible, click, dialogClosed, settled, keepToasts, toastKept, command };
}

// The driver's screenshot waits for the page's next drawing, which a still page
// painted without a compositor never makes: while it waits, one pixel in the
// window's corner keeps changing, and it goes again once the picture is taken.
const drawingWhileShotScript = `
  const pixel = document.createElement("div");
  pixel.id = "velmora-screenshot-drawing";
  pixel.style.cssText = "position:fixed;right:0;bottom:0;width:1px;height:1px;pointer-events:none;background:Canvas;";
  document.documentElement.append(pixel);
  const step = () => {
    if (!pixel.isConnected) return;
    pixel.style.opacity = pixel.style.opacity === "0.5" ? "0.51" : "0.5";
    requestAnimationFrame(step);
  };
  requestAnimationFrame(step);`;

export async function screenshot(driver, name) {
  await mkdir(screenshotDir, { recursive: true });
  const file = path.join(screenshotDir, `${name}.png`);
  await driver.executeScript(drawingWhileShotScript).catch(() => {});
  try {
    await writeFile(file, await driver.takeScreenshot(), "base64");
  } finally {
    await driver.executeScript("document.getElementById('velmora-screenshot-drawing')?.remove()").catch(() => {});
  }
  return file;
}

// Runs the program without a display; resolves with its exit code and stderr.
export async function runHeadless(exe, { timeout = WAIT_MS } = {}) {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  return new Promise((resolve, reject) => {
    const child = spawn(exe, [], { cwd: path.dirname(exe), env, stdio: ["ignore", "ignore", "pipe"] });
    let stderr = "";
    child.stderr.on("data", (chunk) => (stderr += chunk));
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error(`the program did not end within ${timeout} ms`));
    }, timeout);
    child.on("exit", (code) => {
      clearTimeout(timer);
      resolve({ code, stderr });
    });
  });
}

// Long lists draw only the rows near the window: scrolls the page down until a
// row holding a cell with exactly `text` is drawn (trying again while the list
// still loads), centres it and gives the row.
// The places where the element's text goes on in a new line without a blank or hyphen before it.
export const wordBreaksScript = `
  const text = arguments[0].firstChild;
  const range = document.createRange();
  const top = (index) => {
    range.setStart(text, index);
    range.setEnd(text, index + 1);
    // A letter just after a line break may also give an empty box at the end of the line before.
    const boxes = [...range.getClientRects()].filter((box) => box.width > 0);
    return boxes.at(-1)?.top ?? null;
  };
  const breaks = [];
  for (let index = 1; index < text.length; index += 1) {
    const [before, here] = [top(index - 1), top(index)];
    if (before !== null && here !== null && here > before + 1 && !/[ -]/.test(text.data[index - 1])) {
      breaks.push(text.data.slice(0, index) + " / " + text.data.slice(index));
    }
  }
  return breaks;`;

// Whether the score grid's columns are made for the width its box (the element given) has now.
export const gridColumnsSetScript = `
  const box = arguments[0];
  return box.querySelector("table")?.dataset.columnsFor === String(box.clientWidth);`;

export async function scrollRowIntoView(driver, text) {
  const scan = () =>
    driver.executeAsyncScript(
      `const [text, done] = arguments;
       const cell = () => [...document.querySelectorAll("main tr > td")].find((td) => td.textContent.trim() === text);
       const settle = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50)));
       (async () => {
         for (let top = 0; top <= document.documentElement.scrollHeight; top += window.innerHeight / 2) {
           window.scrollTo(0, top);
           await settle();
           const hit = cell();
           if (hit) {
             hit.scrollIntoView({ block: "center" });
             await settle();
             return done(true);
           }
         }
         done(false);
       })();`,
      text,
    );
  await driver.wait(retrying(scan), WAIT_MS, `no row shows ${text}`);
  return driver.findElement(By.xpath(`//main//tr[td[normalize-space(.)=${JSON.stringify(text)}]]`));
}
