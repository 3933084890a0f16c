// The host as a page sees it: the window, the bridge, the content security
// policy, the permission set and the help window, in the real program.
import assert from "node:assert/strict";
import { cp, mkdtemp, readFile, readdir, rm, symlink } from "node:fs/promises";
import { createServer } from "node:http";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import {
  createActiveTournament,
  demoTournament,
  invoke,
  origin,
  processesOf,
  screenshot,
  startApp,
  succeed,
  WAIT_MS,
  waitForBoot,
} from "./harness.mjs";
import { dialogWindow } from "./native-dialogs.mjs";

// A local server standing in for every foreign origin; it counts requests.
async function foreignServer() {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    response.end("<html><body>foreign</body></html>");
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}`, requests, close: () => server.close() };
}

describe("the program's window and bridge", () => {
  let app;
  let driver;
  let foreign;

  before(async () => {
    app = await startApp();
    driver = app.driver;
    foreign = await foreignServer();
  });
  after(async () => {
    foreign?.close();
    await app?.quit();
  });

  test("opens at the root of its own origin with the manifest's title and version", async () => {
    assert.equal(await driver.getCurrentUrl(), `${origin}/`);
    assert.equal(await driver.executeScript("return location.pathname"), "/");
    assert.deepEqual(await invoke(driver, "plugin:window|title"), { ok: true, value: "Velmora" });
    assert.deepEqual(await invoke(driver, "plugin:app|version"), { ok: true, value: "1.0.7" });
    assert.deepEqual(await invoke(driver, "plugin:app|name"), { ok: true, value: "Velmora" });
    await screenshot(driver, "host-start");
  });

  test("commands answer with their JSON value or their exact error text", async () => {
    assert.deepEqual(await invoke(driver, "set_setting", { key: "theme", value: "dark" }), { ok: true, value: null });
    const settings = await invoke(driver, "get_all_settings");
    assert.equal(settings.value.theme, "dark");
    assert.deepEqual(await invoke(driver, "get_participant", {}), {
      ok: false,
      error: "invalid args `id` for command `get_participant`: command get_participant missing required key id",
    });
    assert.deepEqual(await invoke(driver, "get_Tournaments "), {
      ok: false,
      error: "Command get_Tournaments  not found",
    });
    const texts = await invoke(driver, "set_setting", { key: "nickname", value: 'a "quoted" – text' });
    assert.deepEqual(texts, { ok: false, error: "Unknown setting key: nickname" });
  });

  test("a call body that is no valid JSON or nests too deep is refused, and calls go on", async () => {
    // Raw bodies, built in the page: the bridge's own invoke always sends valid JSON.
    const post = (name, prefix, depth, suffix) =>
      driver.executeAsyncScript(
        `const [name, prefix, depth, suffix, done] = arguments;
         const body = prefix + "[".repeat(depth) + "]".repeat(depth) + suffix;
         fetch("/__velmora_ipc__/" + encodeURIComponent(name), { method: "POST", body })
           .then(async (response) => done({ status: response.status, text: await response.text() }),
                 (error) => done({ status: 0, text: String(error) }));`,
        name,
        prefix,
        depth,
        suffix,
      );
    const deep = "the arguments are nested deeper than 256 levels";
    const cases = [
      ["plugin:http|fetch", '{"url":"https://elsewhere.example.org/","headers":', 100000, "}", deep],
      ["get_tournaments", "", 100000, "", deep],
      ["get_tournaments", "{", 0, "", "the arguments are not valid JSON"],
      ["create_participant", '{"n":1e400}', 0, "", "the arguments are not valid JSON"],
    ];
    for (const [name, prefix, depth, suffix, problem] of cases) {
      assert.deepEqual(await post(name, prefix, depth, suffix), {
        status: 400,
        text: `invalid args for command \`${name}\`: ${problem}`,
      });
    }
    assert.deepEqual(await invoke(driver, "get_tournaments\u0000"), {
      ok: false,
      error: "Command get_tournaments\u0000 not found",
    });
    assert.deepEqual(await invoke(driver, "get_tournaments"), { ok: true, value: [] });
  });

  test("the content security policy refuses inline scripts and foreign connections", async () => {
    const outcome = await driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const violations = [];
       document.addEventListener("securitypolicyviolation", (e) => violations.push(e.violatedDirective));
       const script = document.createElement("script");
       script.textContent = "window.__injected = true;";
       document.head.appendChild(script);
       fetch(arguments[0] + "/steal").then(() => "connected", () => "refused").then(async (connection) => {
         const page = await fetch("/");
         setTimeout(() => done({
           injected: window.__injected === true,
           connection,
           violations,
           policy: page.headers.get("content-security-policy"),
         }), 200);
       });`,
      foreign.url,
    );
    assert.equal(outcome.injected, false);
    assert.equal(outcome.connection, "refused");
    assert.ok(outcome.violations.some((d) => d.startsWith("script-src")), String(outcome.violations));
    assert.ok(outcome.violations.some((d) => d.startsWith("connect-src")), String(outcome.violations));
    assert.match(outcome.policy, /^default-src 'self'; script-src 'self' 'wasm-unsafe-eval'( 'sha256-[A-Za-z0-9+/]+=*')+;/);
    assert.match(outcome.policy, /; connect-src 'self' https:\/\/[^ ;/]+$/);
    assert.deepEqual(foreign.requests, []);
  });

  test("a client route survives a reload, also with a call still waiting", async () => {
    // A question dialog keeps its call open until the user answers it; the
    // reload comes once the dialog is up, so the call is surely waiting.
    await driver.executeScript(
      "window.__VELMORA_IPC__.invoke('plugin:dialog|ask', { message: 'Still there?', title: 'Still there' })",
    );
    await dialogWindow("Still there");
    await driver.executeScript("history.pushState({}, '', '/participants')");
    await driver.navigate().refresh();
    await waitForBoot(driver);
    assert.equal(await driver.getCurrentUrl(), `${origin}/participants`);
    assert.deepEqual(await invoke(driver, "get_tournaments"), { ok: true, value: [] });
    await driver.get(`${origin}/`);
    await waitForBoot(driver);
  });

  test("a foreign origin never loads into a view", async () => {
    // A blank document would have no bridge: the window would stay empty.
    await driver.executeScript("location.href = 'about:blank'");
    await sleep(500);
    assert.match(await driver.getCurrentUrl(), /^velmora:\/\/localhost\//);
    assert.deepEqual(await invoke(driver, "get_tournaments"), { ok: true, value: [] });
    await driver.executeScript("location.href = arguments[0] + '/page'", foreign.url);
    await sleep(500);
    assert.match(await driver.getCurrentUrl(), /^velmora:\/\/localhost\//);
    await driver.executeScript("window.open(arguments[0] + '/popup')", foreign.url);
    await sleep(500);
    assert.deepEqual(await invoke(driver, "plugin:window|get_all_windows"), { ok: true, value: ["main"] });
    assert.deepEqual(foreign.requests, []);
  });

  test("the permission set refuses what it does not grant, with its texts", async () => {
    const exeFolder = path.dirname(app.exe);
    const cases = [
      ["plugin:window|close", {}, "Command plugin:window|close not allowed by ACL"],
      ["plugin:fs|remove", { path: app.exe }, "Command plugin:fs|remove not allowed by ACL"],
      ["plugin:shell|execute", {}, "Command plugin:shell|execute not allowed by ACL"],
      ["plugin:app|identifier", {}, "Command plugin:app|identifier not found"],
      [
        "plugin:http|fetch",
        { url: "https://elsewhere.example.org/releases/velmora/latest.json" },
        "url not allowed on the configured scope: https://elsewhere.example.org/releases/velmora/latest.json",
      ],
      [
        "plugin:shell|open",
        { path: `${foreign.url}/download` },
        `url not allowed on the configured scope: ${foreign.url}/download`,
      ],
      ["plugin:fs|write_file", { path: "results.txt", data: "" }, "path must be absolute: results.txt"],
      [
        "plugin:fs|write_file",
        { path: `${exeFolder}/../escape.txt`, data: "" },
        `path must not contain '..': ${exeFolder}/../escape.txt`,
      ],
      ["plugin:fs|read_file", { path: "/etc/passwd" }, "forbidden path: /etc/passwd"],
      [
        "plugin:fs|write_file",
        { path: `${exeFolder}/damaged.txt`, data: "QUJD*A==" },
        `invalid base64 data for ${exeFolder}/damaged.txt`,
      ],
    ];
    // A link in the program's folder to a folder outside every scope, and the
    // database, which the save dialogs' starting folder holds.
    const elsewhere = await mkdtemp("/var/tmp/velmora-elsewhere-");
    await symlink(elsewhere, path.join(exeFolder, "elsewhere"));
    const database = path.join(exeFolder, "data", "3vavived.db");
    cases.push(
      ["plugin:fs|write_file", { path: `${exeFolder}/elsewhere/x.txt`, data: "" }, `forbidden path: ${exeFolder}/elsewhere/x.txt`],
      ["plugin:fs|write_file", { path: database, data: "" }, `forbidden path: ${database} belongs to the program's database`],
      ["plugin:fs|read_file", { path: `${database}-wal` }, `forbidden path: ${database}-wal belongs to the program's database`],
    );
    for (const [name, args, error] of cases) {
      assert.deepEqual(await invoke(driver, name, args), { ok: false, error }, name);
    }
    assert.deepEqual(await readdir(elsewhere), []);
    await rm(elsewhere, { recursive: true });
    assert.deepEqual(await invoke(driver, "get_tournaments"), { ok: true, value: [] });
    const target = path.join(exeFolder, "written.txt");
    const data = Buffer.from("Ergebnisliste – ä\n").toString("base64");
    assert.deepEqual(await invoke(driver, "plugin:fs|write_file", { path: target, data }), { ok: true, value: null });
    assert.equal(await readFile(target, "utf8"), "Ergebnisliste – ä\n");
    assert.deepEqual(await invoke(driver, "plugin:fs|read_file", { path: target }), { ok: true, value: data });
  });

  test("the help window opens once, and the program outlives its main window", async () => {
    const options = {
      label: "help",
      url: "/help/index.html?lang=de",
      title: "Anleitung – Velmora",
      width: 920,
      height: 750,
      center: true,
      resizable: true,
    };
    assert.deepEqual(await invoke(driver, "plugin:webview|create_webview_window", { options }), {
      ok: true,
      value: null,
    });
    assert.deepEqual(await invoke(driver, "plugin:window|get_all_windows"), { ok: true, value: ["main", "help"] });
    assert.deepEqual(await invoke(driver, "plugin:webview|create_webview_window", { options }), {
      ok: false,
      error: "a window with label `help` already exists",
    });
    assert.deepEqual(await invoke(driver, "plugin:window|set_focus", { label: "help" }), { ok: true, value: null });
    assert.deepEqual(await invoke(driver, "plugin:window|title", { label: "help" }), {
      ok: true,
      value: "Anleitung – Velmora",
    });
    assert.deepEqual(
      await invoke(driver, "plugin:webview|create_webview_window", {
        options: { ...options, label: "elsewhere", url: `${foreign.url}/guide` },
      }),
      { ok: false, error: `only pages of the program can open in a window: ${foreign.url}/guide` },
    );

    const running = await processesOf(app.exe);
    assert.equal(running.length, 1);
    await driver.executeScript("window.close()");
    await sleep(1000);
    assert.deepEqual(await processesOf(app.exe), running);
  });
});

// A rollback journal that cuts the database down to its first page when the
// engine finds it beside the database at the next start.
function truncatingJournal() {
  const header = Buffer.alloc(512);
  Buffer.from("d9d505f920a163d7", "hex").copy(header, 0);
  // Records: as many as the file holds; checksum seed; pages before the
  // transaction; sector size; page size.
  [0xffffffff, 1, 1, 512, 4096].forEach((value, i) => header.writeUInt32BE(value, 8 + 4 * i));
  return header;
}

describe("the database's folder through the file service", () => {
  test("a journal written beside the database is refused and never played into it at the next start", async () => {
    const first = await startApp();
    const saved = await mkdtemp("/var/tmp/velmora-saved-");
    let participants;
    try {
      const tournamentId = await createActiveTournament(first.driver, demoTournament, { demo: true });
      participants = await succeed(first.driver, "get_participants", { tournamentId });
      const data = path.join(first.folder, "data");
      const database = path.join(data, "3vavived.db");
      const journal = truncatingJournal().toString("base64");
      for (const [name, target] of [
        ["plugin:fs|write_file", `${database}-journal`],
        ["plugin:fs|write_file", `${database}-mj1a2b3c4d`],
        ["plugin:fs|mkdir", `${data}/inside`],
      ]) {
        assert.deepEqual(await invoke(first.driver, name, { path: target, data: journal }), {
          ok: false,
          error: `forbidden path: ${target} belongs to the program's database`,
        });
      }
      assert.deepEqual((await readdir(data)).sort(), ["3vavived.db", "3vavived.db-shm", "3vavived.db-wal"]);
      await cp(data, path.join(saved, "data"), { recursive: true });
    } finally {
      await first.quit();
    }
    const second = await startApp({ seed: (folder) => cp(path.join(saved, "data"), path.join(folder, "data"), { recursive: true }) });
    try {
      const [tournament] = await succeed(second.driver, "get_tournaments");
      assert.deepEqual(await succeed(second.driver, "get_participants", { tournamentId: tournament.id }), participants);
    } finally {
      await second.quit();
      await rm(saved, { recursive: true, force: true });
    }
  });
});

describe("the end of the program by a signal", () => {
  test("SIGTERM with five imports queued stores every row before the program ends", async () => {
    const first = await startApp();
    const saved = await mkdtemp("/var/tmp/velmora-saved-");
    let tournamentId;
    try {
      tournamentId = await createActiveTournament(first.driver, demoTournament);
      const [pid] = await processesOf(first.exe);
      // The arguments are written before the first call goes, as the import dialog writes them.
      await first.driver.executeScript(
        `const participants = Array.from({ length: 10000 }, (_, i) => ({
           first_name: "Anna", last_name: "Reihe " + i, club: "BSV", has_license: false, is_guest: false,
           is_active: true, is_paid: true,
         }));
         const body = new TextEncoder().encode(JSON.stringify({ tournamentId: arguments[0], participants }));
         window.__imports = Array.from({ length: 5 }, () => body);`,
        tournamentId,
      );
      await first.driver.executeScript(
        `window.__imports.forEach((body) => window.__VELMORA_IPC__.invoke("import_participants", body).catch(() => {}));`,
      );
      // A logout while the first import runs and the others wait.
      await sleep(150);
      process.kill(pid, "SIGTERM");
      const deadline = Date.now() + WAIT_MS;
      while ((await processesOf(first.exe)).includes(pid)) {
        assert.ok(Date.now() < deadline, "the program did not end after SIGTERM");
        await sleep(100);
      }
      await cp(path.join(first.folder, "data"), path.join(saved, "data"), { recursive: true });
    } finally {
      await first.quit();
    }
    const second = await startApp({ seed: (folder) => cp(path.join(saved, "data"), path.join(folder, "data"), { recursive: true }) });
    try {
      const stored = await second.driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         window.__VELMORA_IPC__.invoke("get_participants", { tournamentId: arguments[0] })
           .then((rows) => done(rows.length), (error) => done(String(error)));`,
        tournamentId,
      );
      assert.equal(stored, 50_000);
    } finally {
      await second.quit();
      await rm(saved, { recursive: true, force: true });
    }
  });
});
