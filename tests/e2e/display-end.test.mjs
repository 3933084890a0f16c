// The display server ends under the running program (on its own, or with the
// session at a logout or a shutdown, at the same instant as SIGTERM): the
// program still stores every call it had queued before it ends.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { access, cp, mkdtemp, rm } from "node:fs/promises";
import path from "node:path";
import { describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { createActiveTournament, demoTournament, processesOf, startApp, WAIT_MS } from "./harness.mjs";

const importRows = 10_000;
const imports = 5;

// A display server of the test's own, which the test may end.
async function startDisplay() {
  for (let number = 90; number < 190; number++) {
    const socket = `/tmp/.X11-unix/X${number}`;
    if (await access(socket).then(() => true, () => false)) continue;
    const server = spawn("Xvfb", [`:${number}`, "-screen", "0", "1280x800x24", "-nolisten", "tcp"], { stdio: "ignore" });
    const deadline = Date.now() + WAIT_MS;
    while (server.exitCode === null && Date.now() < deadline) {
      if (await access(socket).then(() => true, () => false)) return { display: `:${number}`, server };
      await sleep(50);
    }
    server.kill("SIGKILL");
  }
  throw new Error("no display number was free for a display server of the test's own");
}

async function waitUntilGone(exe, pid, what) {
  const deadline = Date.now() + WAIT_MS;
  while ((await processesOf(exe)).includes(pid)) {
    assert.ok(Date.now() < deadline, `the program did not end after ${what}`);
    await sleep(100);
  }
}

const cases = [
  { name: "the display server ends on its own", end: (display) => display.server.kill("SIGTERM") },
  {
    name: "the display server ends at the same instant as SIGTERM",
    end: (display, pid) => {
      process.kill(pid, "SIGTERM");
      display.server.kill("SIGTERM");
    },
  },
];

describe("the end of the display server", () => {
  for (const { name, end } of cases) {
    test(`${name}: the five imports queued are stored before the program ends`, async () => {
      const display = await startDisplay();
      const saved = await mkdtemp("/var/tmp/velmora-saved-");
      let tournamentId;
      try {
        const first = await startApp({ env: () => ({ DISPLAY: display.display }) });
        try {
          tournamentId = await createActiveTournament(first.driver, demoTournament);
          const [pid] = await processesOf(first.exe);
          await first.driver.executeScript(
            `const participants = Array.from({ length: arguments[1] }, (_, i) => ({
               first_name: "Anna", last_name: "Reihe " + i, club: "BSV", has_license: false, is_guest: false,
               is_active: true, is_paid: true,
             }));
             const body = new TextEncoder().encode(JSON.stringify({ tournamentId: arguments[0], participants }));
             Array.from({ length: arguments[2] }, () => body)
               .forEach((call) => window.__VELMORA_IPC__.invoke("import_participants", call).catch(() => {}));`,
            tournamentId,
            importRows,
            imports,
          );
          // While the first import runs and the others wait.
          await sleep(150);
          end(display, pid);
          await waitUntilGone(first.exe, pid, name);
          await cp(path.join(first.folder, "data"), path.join(saved, "data"), { recursive: true });
        } finally {
          await first.quit();
        }
      } finally {
        display.server.kill("SIGKILL");
      }
      const second = await startApp({ seed: (folder) => cp(path.join(saved, "data"), path.join(folder, "data"), { recursive: true }) });
      try {
        const stored = await second.driver.executeAsyncScript(
          `const done = arguments[arguments.length - 1];
           window.__VELMORA_IPC__.invoke("get_participants", { tournamentId: arguments[0] })
             .then((rows) => done(rows.length), (error) => done(String(error)));`,
          tournamentId,
        );
        assert.equal(stored, importRows * imports);
      } finally {
        await second.quit();
        await rm(saved, { recursive: true, force: true });
      }
    });
  }
});
