// The database file moved over under the running program, as an organiser
// "restores" a backup by hand: the next save is refused in the interface's
// language, saying what happened and what to do, and names the copy kept of
// what was stored before.
import assert from "node:assert/strict";
import { copyFile, cp, mkdtemp, readdir, rename, rm } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { By } from "selenium-webdriver";
import {
  byText,
  createActiveTournament,
  demoTournament,
  invoke,
  origin,
  pageSteps,
  processesOf,
  screenshot,
  startApp,
  succeed,
  waitForBoot,
} from "./harness.mjs";

describe("a database file replaced under the running program", () => {
  let app;
  let driver;
  const { click, findVisible } = pageSteps(() => driver);
  const toastStarting = (text) =>
    findVisible(By.xpath(`//li[@data-sonner-toast]//*[starts-with(normalize-space(.), ${JSON.stringify(text)})]`));
  const choose = async (label, option) => {
    await click(By.css(`button[role="combobox"][aria-label=${JSON.stringify(label)}]`));
    await click(byText(option, "*[@role='option']"));
  };

  before(async () => {
    app = await startApp();
    driver = app.driver;
    await createActiveTournament(driver, demoTournament);
    await driver.get(`${origin}/settings`);
    await waitForBoot(driver);
    await findVisible(byText("Einstellungen", "h1"));
  });
  after(async () => {
    await app?.quit();
  });

  test("the next saves are refused in German and then in English, naming the copy kept of what was stored", async () => {
    const data = path.join(app.folder, "data");
    const backup = path.join(app.folder, "by-hand.db");
    await succeed(driver, "create_backup", { path: backup });
    await copyFile(backup, path.join(data, "incoming.db"));
    await rename(path.join(data, "incoming.db"), path.join(data, "3vavived.db"));

    await choose("Design", "Dunkel");
    await toastStarting("Die Datenbankdatei wurde während des Betriebs ersetzt, daher wird nichts mehr gespeichert.");
    await screenshot(driver, "storage-faults-1-replaced-german");
    const kept = await readdir(path.join(app.folder, "backups"));
    assert.equal(kept.length, 1);
    assert.match(kept[0], /^3vavived-kept-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.db$/);
    const keptPath = path.join(app.folder, "backups", kept[0]);
    await findVisible(
      By.xpath(
        `//li[@data-sonner-toast]//*[contains(normalize-space(.), ${JSON.stringify(`Starte das Programm neu und stelle dann in den Einstellungen ${keptPath} wieder her`)})]`,
      ),
    );

    await choose("Sprache", "English");
    await toastStarting("The database file was replaced while the program ran, so nothing more is stored.");
    await screenshot(driver, "storage-faults-2-replaced-english");
    const answer = await invoke(driver, "get_tournaments");
    assert.equal(answer.ok, false);
    assert.match(answer.error, /^The database file .+ was replaced while the program ran/);
  });
});

describe("a backup copied over the database by hand while the program runs and nothing is saved", () => {
  test("a crash a few seconds later leaves the copied file whole for the next start", async () => {
    const first = await startApp();
    const saved = await mkdtemp("/var/tmp/velmora-saved-");
    let backupTournaments;
    try {
      const tournamentId = await createActiveTournament(first.driver, demoTournament, { demo: true });
      const backup = path.join(first.folder, "by-hand.db");
      await succeed(first.driver, "create_backup", { path: backup });
      backupTournaments = await succeed(first.driver, "get_tournaments");
      // Changes the backup lacks, held in the program's log.
      for (let i = 0; i < 20; i++) {
        await succeed(first.driver, "create_tournament", { data: { ...demoTournament, name: `Nach dem Backup ${i}` } });
      }
      assert.ok(tournamentId);
      await copyFile(backup, path.join(first.folder, "data", "3vavived.db"));
      await sleep(3000);
      for (const pid of await processesOf(first.exe)) process.kill(pid, "SIGKILL");
      await cp(path.join(first.folder, "data"), path.join(saved, "data"), { recursive: true });
    } finally {
      await first.quit();
    }
    const second = await startApp({ seed: (folder) => cp(path.join(saved, "data"), path.join(folder, "data"), { recursive: true }) });
    try {
      assert.deepEqual(await succeed(second.driver, "get_tournaments"), backupTournaments);
    } finally {
      await second.quit();
      await rm(saved, { recursive: true, force: true });
    }
  });
});
