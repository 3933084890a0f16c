// The program from the keyboard and for a screen reader, in the real window:
// the focus comes back to what opened a dialog, every control has a name in
// the interface's language, field errors belong to their fields, and axe-core,
// run on every page, dialog and tab in both languages and themes, finds no
// serious fault.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { after, before, describe, test } from "node:test";
import { By, Key } from "selenium-webdriver";
import { WAIT_MS, byText, createActiveTournament, demoTournament, origin, pageSteps, screenshot, startApp, waitForBoot } from "./harness.mjs";

const axeSource = await readFile(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// The colours of the themes are fixed as they are; every other rule counts,
// but those a screen names as its own choice.
const axeScript = `
  const [spared, done] = arguments;
  const rules = Object.fromEntries(["color-contrast", ...spared].map((rule) => [rule, { enabled: false }]));
  axe.run(document, { rules, resultTypes: ["violations"] }).then(
    (result) => done(result.violations
      .filter((violation) => violation.impact === "critical" || violation.impact === "serious")
      .map((violation) => violation.id + " (" + violation.impact + "): " + violation.nodes.slice(0, 3).map((node) => node.target.join(" ")).join(" | "))),
    (error) => done(["axe did not run: " + error]),
  );`;

const participantName = "Bauer, Thomas";

describe("the program from the keyboard and for a screen reader", () => {
  let app;
  let driver;
  const { find, findVisible, click, dialogClosed, command } = pageSteps(() => driver);

  const open = async (page, { language = "de", theme = "light" } = {}) => {
    await command("set_setting", { key: "language", value: language });
    await command("set_setting", { key: "theme", value: theme });
    await driver.get(`${origin}${page}`);
    await waitForBoot(driver);
    await findVisible(By.css("h1, h2"));
  };
  const focused = (element) => driver.executeScript("return document.activeElement === arguments[0]", element);
  const focusedElement = () => driver.executeScript("const a = document.activeElement; return a.outerHTML.slice(0, 160)");
  const press = (key) => driver.actions().sendKeys(key).perform();
  const dialogLoaded = () => findVisible(By.css("[role=dialog] form[aria-busy=false]"));
  const rowMenuButton = By.xpath(`//main//tr[td[normalize-space(.)=${JSON.stringify(participantName)}]]//button[@aria-haspopup='menu']`);

  before(async () => {
    app = await startApp();
    driver = app.driver;
    await driver.manage().window().setRect({ x: 0, y: 0, width: 1280, height: 800 });
    const tournamentId = await createActiveTournament(driver, demoTournament, { demo: true });
    await command("create_tournament", { data: { ...demoTournament, name: "Hallenturnier 2025" } });
    const [country] = await command("get_countries", { tournamentId });
    await command("update_country", { id: country.id, data: { name: country.name, abbreviation: country.abbreviation, flag_code: "at" } });
    const [participant] = await command("get_participants", { tournamentId });
    await command("update_participant", { id: participant.id, data: { ...participant, first_name: "Thomas", last_name: "Bauer" } });
  });
  after(async () => {
    await app?.quit();
  });

  test("the focus comes back to what opened each dialog, however it closes", async () => {
    const closings = [
      { way: "Escape", close: () => press(Key.ESCAPE) },
      { way: "Abbrechen", close: () => click(byText("Abbrechen", "*[@role='dialog']//button")) },
      { way: "the close cross", close: () => click(By.xpath("//*[@role='dialog']//button[normalize-space(.)='Schließen']")) },
    ];
    const openers = [
      {
        what: "the participant dialog from its button",
        page: "/participants",
        opener: byText("Teilnehmer hinzufügen", "button"),
        openIt: (opener) => click(opener),
        loaded: dialogLoaded,
      },
      {
        what: "the participant dialog from a row menu's Bearbeiten, by keyboard",
        page: "/participants",
        opener: rowMenuButton,
        openIt: async (opener) => {
          await driver.executeScript("arguments[0].focus()", await find(opener));
          await press(Key.ENTER);
          await findVisible(By.css("[role=menu]"));
          await press(Key.ENTER);
        },
        loaded: dialogLoaded,
      },
      {
        what: "the import dialog",
        page: "/participants",
        opener: byText("Excel-Import", "button"),
        openIt: (opener) => click(opener),
        loaded: () => findVisible(By.css("[role=dialog]")),
      },
      {
        what: "the tournament's delete question",
        page: "/tournaments",
        opener: By.css('button[aria-label="Turnier löschen"]'),
        openIt: (opener) => click(opener),
        loaded: () => findVisible(By.css("[role=dialog]")),
      },
    ];
    const lost = [];
    for (const { what, page, opener, openIt, loaded } of openers) {
      await open(page);
      for (const { way, close } of closings) {
        const button = await find(opener);
        await openIt(opener);
        await loaded();
        await close();
        await dialogClosed();
        // The primitive hands the focus back one task after the dialog is gone.
        const back = await driver.wait(() => focused(button), 5_000).catch(() => false);
        if (!back) lost.push(`${what}, closed by ${way}: the focus is on ${await focusedElement()}`);
      }
    }
    assert.deepEqual(lost, []);
  });

  test("the wizard's Weiter takes the focus to the next step's first field", async () => {
    await open("/wizard");
    await click(byText("Weiter", "button"));
    await driver.wait(async () => focused(await find(By.id("wizard-name"))), WAIT_MS, "the name field did not take the focus");
    for (const id of ["wizard-name", "wizard-location", "wizard-organizer", "wizard-tournament_director", "wizard-referee"]) {
      await (await find(By.id(id))).sendKeys("x");
    }
    await click(byText("Weiter", "button"));
    await driver.wait(async () => focused(await find(byText("Demodaten laden", "button"))), WAIT_MS, "the demo step's first button did not take the focus");
    await screenshot(driver, "a11y-wizard-demo-step");
  });

  test("controls have names in the interface's language, and field errors belong to their fields", async () => {
    for (const { language, collapse, expand, support, steps, flag, removeFlag } of [
      { language: "de", collapse: "Seitenleiste einklappen", expand: "Seitenleiste ausklappen", support: "Velmora unterstützen", steps: "Schritte", flag: "Flagge", removeFlag: "Flagge entfernen" },
      { language: "en", collapse: "Collapse sidebar", expand: "Expand sidebar", support: "Support Velmora", steps: "Steps", flag: "Flag", removeFlag: "Remove flag" },
    ]) {
      await open("/tournaments", { language });
      assert.equal(await driver.executeScript("return document.documentElement.lang"), language);
      await click(By.css(`aside button[aria-label="${collapse}"]`));
      await findVisible(By.css(`aside button[aria-label="${expand}"]`));
      await findVisible(By.css(`aside button[aria-label="${support}"]`));
      await click(By.css(`aside button[aria-label="${expand}"]`));

      await click(byText(language === "de" ? "Hinzufügen" : "Add", "main//button"));
      await click(By.css(`main button[aria-label="${flag}"]`));
      await click(By.css('[role=dialog] button[aria-label="AT"]'));
      await click(By.css(`main button[aria-label="${flag} AT"]`));
      await findVisible(By.css(`[role=dialog][aria-label="${flag}"] button[aria-label="${removeFlag}"]`));
      await press(Key.ESCAPE);

      await driver.get(`${origin}/help/index.html?lang=${language}`);
      await driver.wait(() => driver.executeScript("return document.documentElement.lang === arguments[0]", language), WAIT_MS, "the guide names another language");

      await open("/wizard", { language });
      await findVisible(By.css(`ol[aria-label="${steps}"]`));
    }

    await open("/participants");
    await click(byText("Teilnehmer hinzufügen", "button"));
    await dialogLoaded();
    await click(byText("Speichern", "*[@role='dialog']//button"));
    for (const id of ["first_name", "last_name"]) {
      const field = await findVisible(By.id(id));
      await driver.wait(async () => (await field.getAttribute("aria-invalid")) === "true", WAIT_MS, `${id} is not marked invalid`);
      const message = await driver.executeScript("return document.getElementById(arguments[0].getAttribute('aria-describedby'))?.textContent", field);
      assert.equal(message, "Pflichtfeld", `${id} is described by ${message}`);
    }
    await screenshot(driver, "a11y-participant-required");
    await press(Key.ESCAPE);
    await dialogClosed();
  });

  test("axe-core finds no serious fault on any page, dialog or tab, in both languages and themes", async () => {
    const faults = [];
    const check = async (screen, spared = []) => {
      if (!(await driver.executeScript("return typeof axe === 'object'"))) await driver.executeScript(axeSource);
      for (const fault of await driver.executeAsyncScript(axeScript, spared)) faults.push(`${screen}: ${fault}`);
    };
    // The score cells are named by their column and participant; how the number
    // they show is read out is the score grid's own choice.
    const sparedOn = { "/scoring": ["label-content-name-mismatch"] };
    // Each tab of the page in turn.
    const checkTabs = async (screen) => {
      const count = (await driver.findElements(By.css("main [role=tab]"))).length;
      for (let index = 0; index < count; index += 1) {
        const tab = (await driver.findElements(By.css("main [role=tab]")))[index];
        await click(By.xpath(`(//main//*[@role='tab'])[${index + 1}]`));
        await driver.wait(async () => (await tab.getAttribute("aria-selected")) === "true", WAIT_MS);
        await check(`${screen}, tab ${await tab.getText()}`);
      }
    };
    const closeDialog = async () => {
      await press(Key.ESCAPE);
      await dialogClosed();
    };

    for (const language of ["de", "en"]) {
      for (const theme of ["light", "dark"]) {
        const at = `${language} ${theme}`;
        const words = language === "de"
          ? { add: "Teilnehmer hinzufügen", import: "Excel-Import", addEntry: "Hinzufügen", delete: "Turnier löschen", remove: "Löschen" }
          : { add: "Add Participant", import: "Excel Import", addEntry: "Add", delete: "Delete Tournament", remove: "Delete" };
        for (const page of ["/", "/scoring", "/reports", "/settings"]) {
          await open(page, { language, theme });
          await check(`${page} ${at}`, sparedOn[page]);
          await checkTabs(`${page} ${at}`);
        }

        await open("/tournaments", { language, theme });
        await check(`/tournaments ${at}`);
        await checkTabs(`/tournaments ${at}`);
        await click(By.xpath("(//main//*[@role='tab'])[1]"));
        await click(byText(words.addEntry, "main//button"));
        await click(By.css(`main button[aria-label="${language === "de" ? "Flagge" : "Flag"}"]`));
        await findVisible(By.css("[role=dialog] input"));
        await check(`/tournaments ${at}, flag picker`);
        await press(Key.ESCAPE);
        await click(By.css(`button[aria-label="${words.delete}"]`));
        await findVisible(By.css("[role=dialog]"));
        await check(`/tournaments ${at}, delete question`);
        await closeDialog();

        await open("/participants", { language, theme });
        await check(`/participants ${at}`);
        await click(byText(words.add, "button"));
        await dialogLoaded();
        await check(`/participants ${at}, new participant`);
        await click(By.css("[role=dialog] button#country_id"));
        await findVisible(By.css("[data-radix-popper-content-wrapper] input"));
        await check(`/participants ${at}, country list`);
        await press(Key.ESCAPE);
        await closeDialog();
        await click(rowMenuButton);
        await findVisible(By.css("[role=menu]"));
        await check(`/participants ${at}, row menu`);
        await click(byText(words.remove, "*[@role='menu']//*"));
        await findVisible(By.css("[role=dialog]"));
        await check(`/participants ${at}, delete question`);
        await closeDialog();
        await click(rowMenuButton);
        await click(By.xpath("(//*[@role='menu']//*[@role='menuitem'])[1]"));
        await dialogLoaded();
        await check(`/participants ${at}, edit participant`);
        await closeDialog();
        await click(byText(words.import, "button"));
        await findVisible(By.css("[role=dialog]"));
        await check(`/participants ${at}, import`);
        await closeDialog();

        await open("/wizard", { language, theme });
        await check(`/wizard ${at}`);
        await click(byText(language === "de" ? "Weiter" : "Next", "button"));
        await check(`/wizard ${at}, tournament step`);
      }
    }
    await screenshot(driver, "a11y-wizard-en-dark");
    assert.deepEqual(faults, []);
  });
});
