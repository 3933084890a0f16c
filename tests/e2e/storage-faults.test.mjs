// The database file moved over under the running program, as an organiser
// "restores" a backup by hand: the next save is refused in the interface's
// language, saying what happened and what to do, and names the copy kept of
// what was stored before.
import assert from "node:assert/strict";
import { copyFile, readdir, rename } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import {
  byText,
  createActiveTournament,
  demoTournament,
  invoke,
  origin,
  pageSteps,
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
