// The host's file and question dialogs are native GTK windows, out of
// WebDriver's reach: these helpers answer them with xdotool on the virtual
// display and capture them from the whole screen.
import assert from "node:assert/strict";
import { readdir } from "node:fs/promises";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { hasProgram, run, screenshotDir, WAIT_MS } from "./harness.mjs";

// No call may hang a test: one that cannot finish fails it instead.
const xdotool = (args) => run("xdotool", args, { timeout: WAIT_MS });

// Skips the test where xdotool is missing; says whether it may go on.
export async function canAnswerDialogs(context) {
  if (await hasProgram("xdotool")) return true;
  context.skip("xdotool is not installed; the native save dialog cannot be answered");
  return false;
}

const geometryOf = async (id) => {
  const { stdout } = await xdotool(["getwindowgeometry", "--shell", id]);
  const geometry = Object.fromEntries(stdout.trim().split("\n").map((line) => line.split("=")));
  return Object.fromEntries(["X", "Y", "WIDTH", "HEIGHT"].map((key) => [key.toLowerCase(), Number(geometry[key])]));
};

// The window of a native dialog, found by its title once it has opened and
// holds the keyboard focus. Some dialogs have no title, so only the program's
// own top-level windows count: the display holds an untitled one of its own.
export async function dialogWindow(title) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const { stdout } = await xdotool(["search", "--maxdepth", "1", "--onlyvisible", "--class", "velmora"]).catch(() => ({
      stdout: "",
    }));
    for (const id of stdout.trim().split("\n").filter(Boolean).reverse()) {
      const name = await xdotool(["getwindowname", id]).then(({ stdout }) => stdout.trim(), () => null);
      if (name === title && (await focus(id))) return id;
    }
    assert.ok(Date.now() < deadline, `no dialog "${title}" opened`);
    await sleep(100);
  }
}

// A search fails when a window goes away while it looks at it; it then looks again.
const isOpen = async (id) => {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    try {
      const { stdout } = await xdotool(["search", "--maxdepth", "1", "--onlyvisible", "--name", ".*"]);
      return stdout.split("\n").includes(id);
    } catch (error) {
      if (Date.now() > deadline) throw error;
    }
  }
};

// Gives the dialog the keyboard focus; false once it has closed.
async function focus(id) {
  const deadline = Date.now() + WAIT_MS;
  while (await isOpen(id)) {
    await xdotool(["windowfocus", "--sync", id]).catch(() => undefined);
    const { stdout } = await xdotool(["getwindowfocus"]).catch(() => ({ stdout: "" }));
    if (stdout.trim() === id) return true;
    assert.ok(Date.now() < deadline, `dialog ${id} did not take the focus`);
    await sleep(100);
  }
  return false;
}

// Does `step` in the dialog until it has closed. A dialog that has only just
// mapped, or a busy machine, may drop keys and clicks, so a step that did not
// close it is done again, each time after a longer look; the deadline is for
// a step that never works. Keys go only to the dialog while it holds the focus.
async function untilClosed(id, step) {
  const deadline = Date.now() + 2 * WAIT_MS;
  for (let attempt = 0, patience = 2_000; await focus(id); attempt += 1, patience *= 2) {
    assert.ok(Date.now() < deadline, `dialog ${id} stayed open`);
    try {
      await step(attempt);
    } catch (error) {
      // The dialog may close between the look and the step, which then finds no window.
      if (await isOpen(id)) throw error;
    }
    for (const stepDeadline = Date.now() + patience; Date.now() < stepDeadline && (await isOpen(id)); ) await sleep(100);
  }
}

// The question's buttons are No and then Yes; clicking avoids the locale's mnemonics.
export async function answerYes(id) {
  await untilClosed(id, async () => {
    const { x, y, width, height } = await geometryOf(id);
    // Without --sync: a pointer already at that spot would wait for a motion that never comes.
    await xdotool(["mousemove", String(x + width * 0.75), String(y + height - 12), "click", "1"]);
  });
}

const keys = (...names) => xdotool(["key", "--clearmodifiers", ...names]);

// Closes a message with its one button, which holds the focus.
export async function acknowledge(id) {
  await untilClosed(id, () => keys("Return"));
}

export const screenCapture = (name) => run("import", ["-window", "root", path.join(screenshotDir, `${name}.png`)]);

// Accepts the name and folder a save dialog proposes by pressing Enter in the
// window titled `title`, then waits until a file named `fileName` (a text, or
// a pattern) stands in `folder`; gives its path.
export async function acceptProposedFile(title, folder, fileName, { capture } = {}) {
  const id = await dialogWindow(title);
  if (capture) await screenCapture(capture);
  await untilClosed(id, () => keys("Return"));
  const matches = (name) => (fileName instanceof RegExp ? fileName.test(name) : name === fileName);
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const name = (await readdir(folder).catch(() => [])).find(matches);
    if (name) return path.join(folder, name);
    assert.ok(Date.now() < deadline, `${fileName} was not written in ${folder}`);
    await sleep(100);
  }
}

// Types a whole path into a file dialog's location field and accepts it. The
// field completes what is typed in the background, and an Enter that meets an
// unfinished completion is dropped: then Enter alone is pressed again, as
// typing the path anew could run on into the next dialog once this one has
// taken it after all; only every third try types it again.
export async function chooseFile(title, file, { capture } = {}) {
  const id = await dialogWindow(title);
  if (capture) await screenCapture(capture);
  await untilClosed(id, async (attempt) => {
    if (attempt % 3 === 0) {
      await keys("ctrl+l");
      await keys("ctrl+a");
      await xdotool(["type", "--delay", "15", file]);
    }
    await keys("Return");
  });
}
