// The window when its web process is ended from outside, as the out-of-memory
// killer or a crash in the graphics driver ends it: a new process shows the
// page again, the user is told what that cost, and what the old page had sent
// is still stored.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { readdir, readFile, rm } from "node:fs/promises";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { Capabilities, WebDriver } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http/index.js";
import {
  demoTournament,
  freePort,
  prepareFolder,
  screenshot,
  succeed,
  WAIT_MS,
  waitForBoot,
  waitForDriver,
} from "./harness.mjs";
import { acknowledge, canAnswerDialogs, dialogWindow, screenCapture } from "./native-dialogs.mjs";

// The web processes started for `pid`, at any depth below it.
async function webProcessesOf(pid) {
  const parents = new Map();
  const names = new Map();
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // The name stands in parentheses and may hold blanks; the state and then the parent follow it.
      const stat = await readFile(`/proc/${entry}/stat`, "utf8");
      const end = stat.lastIndexOf(")");
      names.set(Number(entry), stat.slice(stat.indexOf("(") + 1, end));
      parents.set(Number(entry), Number(stat.slice(end + 2).split(" ")[1]));
    } catch {
      // gone meanwhile
    }
  }
  const below = (id) => {
    for (let parent = parents.get(id); parent; parent = parents.get(parent)) if (parent === pid) return true;
    return false;
  };
  // The system keeps the first 15 characters of a process's name.
  return [...names].filter(([id, name]) => name === "WebKitWebProces" && below(id)).map(([id]) => id);
}

// Whether the web process `pid` has loaded the program's own module.
const loadsProgramModule = async (pid) => (await readFile(`/proc/${pid}/maps`, "utf8")).includes("/velmora-web-process.so");

// The driver ends its session when the page's process ends, and ends a
// program it started with it; so the test starts the program itself, with
// WebKit's inspector server, and the driver attaches to it, once before the
// end and again after it.
async function startAttached() {
  const { folder, exe } = await prepareFolder();
  const inspector = `127.0.0.1:${await freePort()}`;
  const url = `http://127.0.0.1:${await freePort()}`;
  const program = spawn(exe, [], {
    stdio: "ignore",
    env: { ...process.env, WEBKIT_SKIA_ENABLE_CPU_RENDERING: "1", WEBKIT_INSPECTOR_SERVER: inspector },
  });
  // The session the end of the page's process broke gives way to the next one.
  const service = spawn(
    "WebKitWebDriver",
    [`--port=${new URL(url).port}`, `--target=${inspector}`, "--replace-on-new-session"],
    { stdio: "ignore" },
  );
  const end = async () => {
    service.kill();
    program.kill("SIGKILL");
    await rm(folder, { recursive: true, force: true });
  };
  // The program's inspector server may not listen yet.
  const attach = async () => {
    const deadline = Date.now() + WAIT_MS;
    for (;;) {
      try {
        const driver = await WebDriver.createSession(new Executor(new HttpClient(url)), new Capabilities());
        await driver.manage().setTimeouts({ script: WAIT_MS });
        await waitForBoot(driver);
        return driver;
      } catch (error) {
        if (program.exitCode !== null || Date.now() > deadline) throw error;
        await sleep(200);
      }
    }
  };
  try {
    await waitForDriver(url, service);
    return { program: program.pid, attach, driver: await attach(), end };
  } catch (error) {
    await end();
    throw error;
  }
}

describe("a window whose web process ends", () => {
  let app;

  before(async () => {
    app = await startAttached();
  });
  after(async () => {
    await app?.end();
  });

  test("loads the page again in a new process, says what was lost, and runs what the old page sent", async (t) => {
    if (!(await canAnswerDialogs(t))) return;
    const { driver, program } = app;
    await succeed(driver, "set_setting", { key: "language", value: "en" });
    const [ended] = await webProcessesOf(program);
    assert.ok(ended, "the program has a web process");
    assert.ok(await loadsProgramModule(ended), "the web process runs with the program's module");

    // Sent without waiting for their answers, which then go to a page that is
    // gone; the service's answer, given on the window's loop, comes once all
    // of them have reached the program and stand in its queue.
    const sent = 200;
    await driver.executeAsyncScript(
      `const [sent, data, done] = arguments;
       for (let i = 0; i < sent; i += 1) {
         window.__VELMORA_IPC__.invoke("create_tournament", { data: { ...data, name: "Sent " + i } }).catch(() => {});
       }
       window.__VELMORA_IPC__.invoke("plugin:app|version").then(done, done);`,
      sent,
      demoTournament,
    );
    const endedAt = Date.now();
    process.kill(ended, "SIGKILL");

    const notice = await dialogWindow("Page reloaded");
    await screenCapture("web-process-notice");
    await acknowledge(notice);
    const attached = await app.attach();
    t.diagnostic(`the new page answered ${Date.now() - endedAt} ms after its process was ended`);
    const [started] = await webProcessesOf(program);
    assert.ok(started && started !== ended, "a new web process shows the page");
    assert.ok(await loadsProgramModule(started), "the new web process runs with the program's module too");
    const tournaments = await succeed(attached, "get_tournaments");
    assert.equal(tournaments.filter(({ name }) => name.startsWith("Sent ")).length, sent);
    await screenshot(attached, "web-process-after");
  });
});
