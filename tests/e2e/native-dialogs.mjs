// The host's file and question dialogs are native GTK windows, out of
// WebDriver's reach: these helpers answer them with xdotool on the virtual
// display and capture them from the whole screen.
import assert from "node:assert/strict";
import { readdir } from "node:fs/promises";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { hasProgram, run, screenshotDir, WAIT_MS } from "./harness.mjs";

// Skips the test where xdotool is missing; says whether it may go on.
export async function canAnswerDialogs(context) {
  if (await hasProgram("xdotool")) return true;
  context.skip("xdotool is not installed; the native save dialog cannot be answered");
  return false;
}

// Accepts the name and folder a save dialog proposes by pressing Enter in the
// window titled `title`, again until a file named `fileName` (a text, or a
// pattern) stands in `folder`; gives its path.
export async function acceptProposedFile(title, folder, fileName, { capture } = {}) {
  const matches = (name) => (fileName instanceof RegExp ? fileName.test(name) : name === fileName);
  const written = async () => (await readdir(folder).catch(() => [])).find(matches);
  const deadline = Date.now() + WAIT_MS;
  let captured = !capture;
  for (let name = await written(); !name; name = await written()) {
    assert.ok(Date.now() < deadline, `${fileName} was not written in ${folder}`);
    try {
      const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`]);
      const window = stdout.trim().split("\n").at(-1);
      if (window && !captured) captured = Boolean(await screenCapture(capture));
      if (window) await run("xdotool", ["windowfocus", "--sync", window, "key", "--clearmodifiers", "Return"]);
    } catch {
      // the dialog is not up yet
    }
    await sleep(500);
  }
  return path.join(folder, await written());
}

// The window of a native dialog, found by its title once it has opened.
export async function dialogWindow(title) {
  const { stdout } = await run("xdotool", ["search", "--sync", "--onlyvisible", "--name", `^${title}$`], {
    timeout: WAIT_MS,
  });
  const id = stdout.trim().split("\n").at(-1);
  // A freshly mapped dialog may not take keys yet.
  await sleep(500);
  await run("xdotool", ["windowfocus", "--sync", id]);
  return id;
}

async function dialogGone(id) {
  const deadline = Date.now() + WAIT_MS;
  while (Date.now() < deadline) {
    const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", "."]);
    if (!stdout.split("\n").includes(id)) return;
    await sleep(100);
  }
  throw new Error(`dialog ${id} stayed open`);
}

// The question's buttons are No and then Yes; clicking avoids the locale's mnemonics.
export async function answerYes(id) {
  const { stdout } = await run("xdotool", ["getwindowgeometry", "--shell", id]);
  const geometry = Object.fromEntries(stdout.trim().split("\n").map((line) => line.split("=")));
  const [x, y, width, height] = ["X", "Y", "WIDTH", "HEIGHT"].map((key) => Number(geometry[key]));
  await run("xdotool", ["mousemove", "--sync", String(x + width * 0.75), String(y + height - 12), "click", "1"]);
  await dialogGone(id);
}

const keys = (...names) => run("xdotool", ["key", "--clearmodifiers", ...names]);

export const screenCapture = (name) => run("import", ["-window", "root", path.join(screenshotDir, `${name}.png`)]);

// Types a whole path into a file dialog's location field and accepts it. The
// field completes what is typed in the background, so the dialog takes the
// path only once that has settled.
export async function chooseFile(title, file, { capture } = {}) {
  const id = await dialogWindow(title);
  if (capture) await screenCapture(capture);
  await keys("ctrl+l");
  await sleep(300);
  await keys("ctrl+a");
  await run("xdotool", ["type", "--delay", "15", file]);
  await sleep(800);
  await keys("Return");
  await dialogGone(id);
}
