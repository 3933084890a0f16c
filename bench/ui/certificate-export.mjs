// One group's certificates from the reports page's certificates tab: its button
// clicked, the save dialog accepted with Enter as soon as it shows (the name and
// folder it proposes kept), and the complete file awaited, each step timed.
import { readdirSync, rmSync } from "node:fs";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { run } from "../../tests/e2e/harness.mjs";
import { longestFrameGap, waitForQuiet, watchFrameGaps } from "./page-probe.mjs";
import { complete, untitledWindows } from "./pdf-export.mjs";
import { By } from "./webdriver.mjs";

export const certificateButtons = "[role=tabpanel][data-state=active] [data-testid=certificate-group] button";
const savedToast = "Urkunden PDF gespeichert";

// Notes the wall-clock time of the first frame showing the saved toast.
const watchToast = (driver) =>
  driver.executeScript(
    `const text = arguments[0];
     const note = (window.__certificateToast = { shown: null });
     const shows = () => [...document.querySelectorAll("[data-sonner-toast]")].some((toast) => toast.textContent.includes(text));
     const look = (now) => {
       if (shows()) note.shown = performance.timeOrigin + now;
       else requestAnimationFrame(look);
     };
     requestAnimationFrame(look);`,
    savedToast,
  );

const pdfsIn = (folder) => new Set(readdirSync(folder).filter((name) => name.endsWith(".pdf")));

// One group's certificates: click, the dialog accepted, the file complete.
export async function timeCertificates(driver, folder, index) {
  const before = pdfsIn(folder);
  const earlier = new Set(await untitledWindows());
  await watchFrameGaps(driver);
  const buttons = await driver.findElements(By.css(certificateButtons));
  const clicked = Date.now();
  await buttons[index].click();
  let pressed = 0;
  for (;;) {
    if (Date.now() - clicked > 60_000) throw new Error("no save dialog after 60 s");
    const dialog = (await untitledWindows()).find((id) => !earlier.has(id));
    if (!dialog && pressed > 0) break;
    // A freshly mapped dialog may miss the first key: Enter again while it is there.
    // The key is timed from when it is sent, the dialog focused beforehand; a dialog
    // gone meanwhile gets none, which would go to the page's button instead.
    if (dialog && Date.now() - pressed > 300) {
      await watchToast(driver);
      const focused = await run("xdotool", ["windowfocus", "--sync", dialog]).then(() => true, () => false);
      if (focused) {
        pressed = Date.now();
        await run("xdotool", ["key", "--clearmodifiers", "Return"]).catch(() => null);
      }
    }
    await sleep(20);
  }
  let file = null;
  while (file === null) {
    if (Date.now() - pressed > 60_000) throw new Error("no certificates file after 60 s");
    file = [...pdfsIn(folder)].find((name) => !before.has(name) && complete(path.join(folder, name))) ?? null;
    if (file === null) await sleep(5);
  }
  const written = Date.now();
  await waitForQuiet(driver);
  const toast = await driver.executeScript("return window.__certificateToast.shown");
  const figures = {
    clickToFileMs: written - clicked,
    enterToFileMs: written - pressed,
    enterToToastMs: toast === null ? null : Math.round(toast - pressed),
    longestGapMs: Math.round(await longestFrameGap(driver, pressed)),
  };
  rmSync(path.join(folder, file));
  // The toast goes before the next file, so each one's is its own.
  await driver.wait(async () => (await driver.executeScript("return document.querySelectorAll('[data-sonner-toast]').length")) === 0, 30_000);
  return figures;
}

