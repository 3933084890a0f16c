// A new user's first run on an empty folder: the wizard with demo data, then
// the tournaments page with a country and its flag, a second tournament and
// the deletion of the first, all in the real program.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, Key } from "selenium-webdriver";
import { WAIT_MS, byText, labelled, origin, pageSteps, screenshot, startApp, waitForBoot } from "./harness.mjs";

describe("first run and tournament management", () => {
  let app;
  let driver;

  const { find, findVisible, click, command } = pageSteps(() => driver);
  const button = (text) => byText(text, "button");

  async function fill(textsByLabel) {
    for (const [label, text] of Object.entries(textsByLabel)) await (await find(labelled(label))).sendKeys(text);
  }

  before(async () => {
    app = await startApp();
    driver = app.driver;
  });
  after(async () => {
    await app?.quit();
  });

  test("an empty folder starts with the wizard, without the sidebar", async () => {
    await findVisible(byText("Willkommen!"));
    assert.equal((await driver.findElements(By.css("aside"))).length, 0);
    await screenshot(driver, "wizard-1-welcome");
  });

  test("the wizard creates the active tournament with demo data and opens the dashboard", async () => {
    await click(button("Weiter"));
    await findVisible(byText("Turnier einrichten"));
    await click(button("Weiter"));
    await findVisible(byText("Pflichtfeld", "p"));
    assert.equal((await driver.findElements(byText("Pflichtfeld", "p"))).length, 5);
    await screenshot(driver, "wizard-2-tournament-required");

    const fields = {
      "Turniername *": "3D Waldturnier 2026",
      "Ort *": "Musterstadt",
      "Veranstalter *": "BSV Musterstadt",
      "Turnierleiter *": "Eva Berg",
      "Schiedsrichter *": "Jan Roth",
    };
    await fill(fields);
    // Typed day first, as the German interface writes dates, whatever order the system's own date form has.
    const date = await find(labelled("Datum *"));
    await date.clear();
    await date.sendKeys("14.06.2026");
    await screenshot(driver, "wizard-2-tournament");
    await click(button("Weiter"));
    await findVisible(byText("Demodaten"));
    await screenshot(driver, "wizard-3-demo");
    await click(button("Demodaten laden"));
    await findVisible(byText("Fertig!"));
    await screenshot(driver, "wizard-4-done");
    await click(button("Jetzt starten"));

    await findVisible(By.css("aside"));
    assert.equal(await driver.executeScript("return location.pathname"), "/");
    await findVisible(By.xpath(`//aside//*[normalize-space(.)="3D Waldturnier 2026"]`));
    const active = await command("get_active_tournament");
    assert.equal(active.name, "3D Waldturnier 2026");
    assert.equal(active.date, "2026-06-14");
    const participants = await command("get_participants", { tournamentId: active.id });
    assert.equal(participants.length, 21);
  });

  test("a country added with a flag shows its image", async () => {
    await click(By.xpath(`//aside//button[normalize-space(.)="Turniere"]`));
    await findVisible(byText("Klassifikationen"));
    await screenshot(driver, "tournaments-page");

    await click(button("Hinzufügen"));
    await click(button("🏳"));
    const filter = await findVisible(By.css('input[placeholder="Filter..."]'));
    await screenshot(driver, "flag-picker");
    await filter.sendKeys("no");
    await click(By.css('button[title="NO"]'));
    const name = await find(By.css('input[placeholder="Name"]'));
    await name.sendKeys("Norwegen", Key.ENTER);

    const row = await findVisible(By.xpath(`//tr[td[normalize-space(.)="Norwegen"]]`));
    assert.equal(await row.findElement(By.xpath(`./td[3]`)).getText(), "NOR");
    const flag = await row.findElement(By.css('img[alt="no"]'));
    await driver.wait(() => driver.executeScript("return arguments[0].complete && arguments[0].naturalWidth", flag), WAIT_MS);
    assert.equal(await driver.executeScript("return arguments[0].naturalWidth", flag), 40);
    await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", row);
    await screenshot(driver, "classification-manager-countries");

    await click(By.xpath(`//button[@role="tab" and normalize-space(.)="Bogenklassen"]`));
    await findVisible(By.xpath(`//tr[td[normalize-space(.)="Compound"]]`));
    await screenshot(driver, "classification-manager-bow-classes");

    // Escape drops what was typed in a row; moving on to edit another entry saves it first.
    const edit = (name) => click(By.xpath(`//tr[td[normalize-space(.)=${JSON.stringify(name)}]]//button[@aria-label="Bearbeiten"]`));
    const nameField = () => findVisible(By.css('main input[aria-label="Name"]'));
    await edit("Compound");
    await (await nameField()).sendKeys(" neu", Key.ESCAPE);
    await findVisible(By.xpath(`//tr[td[normalize-space(.)="Compound"]]`));
    await edit("Compound");
    await (await nameField()).sendKeys(" 2");
    await edit("Recurve");
    await findVisible(By.xpath(`//tr[td[normalize-space(.)="Compound 2"]]`));
    await driver.wait(async () => (await (await nameField()).getAttribute("value")) === "Recurve", WAIT_MS);
    await screenshot(driver, "classification-manager-moved-on");
    await (await nameField()).sendKeys(Key.ESCAPE);
    const stored = await command("get_bow_classes", { tournamentId: (await command("get_active_tournament")).id });
    assert.deepEqual(stored.map((entry) => entry.name).filter((name) => name.startsWith("Compound")), ["Compound 2"]);
  });

  test("a created tournament becomes active, and deleting the other removes it", async () => {
    const [first] = await command("get_tournaments");
    await driver.executeScript("window.scrollTo(0, 0)");
    await click(button("Neues Turnier"));
    const fields = {
      "Turniername *": "Hallenturnier",
      "Ort *": "Bergdorf",
      "Veranstalter *": "SV Bergdorf",
      "Turnierleiter *": "Ina Kurz",
      "Schiedsrichter *": "Olaf Lang",
    };
    await fill(fields);
    await screenshot(driver, "tournament-form");
    await click(button("Speichern"));
    await find(By.xpath(`//aside//*[normalize-space(.)="Hallenturnier"]`));
    await driver.wait(async () => (await driver.findElements(By.css('button[aria-label="Turnier löschen"]'))).length === 1, WAIT_MS);
    await screenshot(driver, "tournaments-two");

    await click(By.css('button[aria-label="Turnier löschen"]'));
    await findVisible(byText("Möchten Sie dieses Turnier wirklich löschen?"));
    await click(button("Bestätigen"));
    await driver.wait(async () => (await driver.findElements(byText(first.name, "h3"))).length === 0, WAIT_MS);

    const remaining = await command("get_tournaments");
    assert.deepEqual(
      remaining.map((tournament) => [tournament.name, tournament.is_active]),
      [["Hallenturnier", true]],
    );
    await screenshot(driver, "tournaments-after-delete");
  });

  test("the wizard at its own address finishes with a full load of the dashboard", async () => {
    await driver.get(`${origin}/wizard`);
    await waitForBoot(driver);
    await click(button("Weiter"));
    const fields = {
      "Turniername *": "Vereinsmeisterschaft",
      "Ort *": "Talheim",
      "Veranstalter *": "BC Talheim",
      "Turnierleiter *": "Uwe Stein",
      "Schiedsrichter *": "Karin Wolf",
    };
    await fill(fields);
    await click(button("Weiter"));
    await click(button("Ohne Demodaten starten"));
    await click(button("Jetzt starten"));

    await findVisible(By.xpath(`//aside//*[normalize-space(.)="Vereinsmeisterschaft"]`));
    assert.equal(await driver.executeScript("return location.pathname"), "/");
    const active = await command("get_active_tournament");
    assert.equal(active.name, "Vereinsmeisterschaft");
    assert.deepEqual(await command("get_participants", { tournamentId: active.id }), []);
  });
});
