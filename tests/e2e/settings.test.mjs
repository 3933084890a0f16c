// The settings page in the real program: language and theme stored and
// applied again after a reload, the version on the about tab, and a backup
// written and restored through the host's native dialogs. WebDriver reaches
// only the web view, so the dialogs are answered with xdotool on the virtual
// display, and captured from the whole screen.
import assert from "node:assert/strict";
import { copyFile, readFile, readdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { By } from "selenium-webdriver";
import {
  WAIT_MS,
  byText,
  createActiveTournament,
  holdWriteLock,
  origin,
  pageSteps,
  screenshot,
  startApp,
  waitForBoot,
} from "./harness.mjs";
import { acceptProposedFile, answerYes, chooseFile, dialogWindow, screenCapture } from "./native-dialogs.mjs";

const tournament = (name) => ({
  name,
  location: "Musterstadt",
  date: "2026-05-01",
  organizer: "BSV Musterstadt",
  tournament_director: "Anna Berg",
  referee: "Tom Weber",
});

describe("settings page", () => {
  let app;
  let driver;

  const { find, findVisible, click, settled, keepToasts, toastKept, command } = pageSteps(() => driver);

  async function openSettings() {
    await driver.get(`${origin}/settings`);
    await waitForBoot(driver);
    await findVisible(byText("Einstellungen", "h1"));
  }

  async function choose(selectLabel, option) {
    await click(By.css(`button[role="combobox"][aria-label=${JSON.stringify(selectLabel)}]`));
    await click(byText(option, "*[@role='option']"));
  }

  const toast = (text) => findVisible(By.xpath(`//li[@data-sonner-toast]//*[normalize-space(.)=${JSON.stringify(text)}]`));
  const choiceShown = (label) =>
    driver.executeScript(
      "const choice = document.querySelector(`button[role=combobox][aria-label='${arguments[0]}']`); return choice && choice.textContent;",
      label,
    );
  const rootClass = () => driver.executeScript("return document.documentElement.className");

  before(async () => {
    app = await startApp();
    driver = app.driver;
    await createActiveTournament(driver, tournament("Frühjahrsturnier 2026"));
    await openSettings();
  });
  after(async () => {
    await app?.quit();
  });

  test("a chosen language and theme take effect at once and again after a reload", async () => {
    await screenshot(driver, "settings-1-general");

    await choose("Sprache", "English");
    await toast("Success");
    await findVisible(byText("Settings", "h1"));
    await choose("Theme", "Dark");
    await driver.wait(async () => (await rootClass()) === "dark", WAIT_MS, "the dark theme was not applied");
    const stored = await command("get_all_settings");
    assert.equal(stored.language, "en");
    assert.equal(stored.theme, "dark");
    await screenshot(driver, "settings-2-english-dark");

    await driver.navigate().refresh();
    await waitForBoot(driver);
    await findVisible(byText("Settings", "h1"));
    assert.equal(await rootClass(), "dark");
    await driver.wait(async () => (await choiceShown("Language")) === "English", WAIT_MS, "the stored language is not shown");
    assert.equal(await choiceShown("Theme"), "Dark");
    await screenshot(driver, "settings-3-after-reload");

    await choose("Theme", "Light");
    await driver.wait(async () => (await rootClass()) === "light", WAIT_MS);
  });

  test("a language or theme that cannot be stored is told in the language shown, and the choice stays in the interface", async () => {
    const toastStarting = (text) =>
      findVisible(By.xpath(`//li[@data-sonner-toast]//*[starts-with(normalize-space(.), ${JSON.stringify(text)})]`));
    const release = await holdWriteLock(app.folder);
    try {
      await choose("Theme", "Dark");
      await toastStarting("The database is in use by another program");
      await driver.wait(async () => (await rootClass()) === "dark", WAIT_MS, "the theme chosen was not applied");

      await choose("Language", "Deutsch");
      await toastStarting("Die Datenbank wird von einem anderen Programm benutzt");
      await findVisible(byText("Einstellungen", "h1"));
      await screenshot(driver, "settings-4-not-stored");
    } finally {
      await release();
    }
    const stored = await command("get_all_settings");
    assert.equal(stored.language, "en");
    assert.equal(stored.theme, "light");
    await choose("Design", "Hell");
    await choose("Sprache", "English");
    await driver.wait(async () => (await rootClass()) === "light", WAIT_MS);
  });

  test("the about tab names the program and its version", async () => {
    await click(byText("About", "button"));
    await findVisible(byText("Velmora", "h3"));
    await driver.wait(async () => (await (await find(By.css('[data-testid="app-version"]'))).getText()) === "1.0.7", WAIT_MS);
    await screenshot(driver, "settings-4-about");
  });

  test("a backup proposed in the backups folder is restored through the open dialog, which opens there, after a later change", async () => {
    await click(byText("Backup", "button"));
    await settled();
    await screenshot(driver, "settings-5-backup");

    // The folder is made before the dialog opens, so the dialog starts in it.
    await click(byText("Create Backup", "button"));
    const backupFile = await acceptProposedFile("Create Backup", path.join(app.folder, "backups"), /^3vavived-[\dT-]{19}\.db$/, {
      capture: "settings-6-save-dialog",
    });
    await toast(`Backup created: ${backupFile}`);
    const header = (await readFile(backupFile)).subarray(0, 16);
    assert.equal(header.toString("latin1"), "SQLite format 3\0");

    await command("create_tournament", { data: tournament("Nach der Sicherung") });
    assert.equal((await command("get_tournaments")).length, 2);

    await keepToasts();
    // A reload drops this mark with the page.
    await driver.executeScript("window.__beforeRestore = true");
    // A backup kept under another of its names is offered in the backups
    // folder, where the dialog opens: its bare name is enough.
    const kept = path.join(path.dirname(backupFile), "vor-dem-turnier.bak");
    await copyFile(backupFile, kept);
    await click(byText("Restore Backup", "button"));
    await chooseFile("Restore Backup", path.basename(kept), { capture: "settings-7-restore-dialog" });

    const question = await dialogWindow("Restore Backup");
    await screenCapture("settings-8-restore-question");
    await answerYes(question);

    await toastKept("Backup restored successfully. The application will reload.");
    await driver.wait(async () => {
      try {
        return await driver.executeScript("return window.__beforeRestore !== true");
      } catch {
        return false;
      }
    }, WAIT_MS, "the interface did not reload");
    await waitForBoot(driver);
    await findVisible(byText("Settings", "h1"));
    await screenshot(driver, "settings-9-restored");
    const names = (await command("get_tournaments")).map((entry) => entry.name);
    assert.deepEqual(names, ["Frühjahrsturnier 2026"]);
    const leftBeside = await readdir(path.join(app.folder, "data"));
    assert.ok(!leftBeside.some((name) => name.endsWith(".pre-restore")), String(leftBeside));
  });

  test("a file that is no database is refused with the program's message, and nothing reloads", async () => {
    const notADatabase = path.join(app.folder, "notizen.db");
    await writeFile(notADatabase, "Dies ist keine Datenbank, nur ein Text. ".repeat(3));
    await click(byText("Backup", "button"));
    // A reload would drop this mark with the page.
    await driver.executeScript("window.__notReloaded = true");
    await click(byText("Restore Backup", "button"));
    await chooseFile("Restore Backup", notADatabase);
    await answerYes(await dialogWindow("Restore Backup"));
    await toast("Invalid backup file: not a SQLite database");
    // Longer than a successful restore waits before it reloads.
    await sleep(1500);
    assert.equal(await driver.executeScript("return window.__notReloaded === true"), true);
    assert.equal((await command("get_tournaments")).length, 1);
  });
});
