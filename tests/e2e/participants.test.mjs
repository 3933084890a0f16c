// The participants page on the real program with the demo tournament and a
// club of members, more than the window shows: the list and its filters, adding a participant with a new country, checking in
// from the dialog, importing a CSV file and exporting the list to a workbook
// through the real save dialog and file service.
import assert from "node:assert/strict";
import { readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { By, Key } from "selenium-webdriver";
import {
  WAIT_MS,
  byText,
  createActiveTournament,
  demoTournament,
  origin,
  pageSteps,
  screenshot,
  scrollRowIntoView,
  startApp,
  startsWith,
  waitForBoot,
} from "./harness.mjs";
import { acceptProposedFile, canAnswerDialogs } from "./native-dialogs.mjs";

describe("participants of the demo tournament", () => {
  let app;
  let driver;
  let tournamentId;

  const { find, findVisible, click, dialogClosed, settled, command } = pageSteps(() => driver);
  const drawnRowCount = () => driver.executeScript("return document.querySelectorAll('main tbody tr.cursor-pointer').length");
  const dialog = () => findVisible(By.css("[role=dialog]"));
  // Typing while the dialog still loads its lists would be overwritten by the loaded form.
  const dialogLoaded = () => findVisible(By.css("[role=dialog] form[aria-busy=false]"));

  const participants = () => command("get_participants", { tournamentId });

  before(async () => {
    app = await startApp();
    driver = app.driver;
    tournamentId = await createActiveTournament(driver, demoTournament, { demo: true });
    // The demo countries come without flags; one with a flag shows it in the list.
    const austria = (await command("get_countries", { tournamentId })).find((country) => country.abbreviation === "AT");
    await command("update_country", { id: austria.id, data: { name: austria.name, abbreviation: "AT", flag_code: "at" } });
    // Listed before the demo's names, so those are drawn only once scrolled to.
    const members = Array.from({ length: 300 }, (_, index) => ({
      first_name: "Kim",
      last_name: `Mitglied ${String(index).padStart(3, "0")}`,
      club: "SV Lang",
      has_license: false,
      is_guest: false,
      is_active: true,
      is_paid: index % 2 === 0,
    }));
    await command("import_participants", { tournamentId, participants: members });
    await driver.get(`${origin}/participants`);
    await waitForBoot(driver);
  });
  after(async () => {
    await app?.quit();
  });

  test("the list draws the rows in view of every participant, and a filter narrows it and names itself in the address", async () => {
    const all = await participants();
    await findVisible(byText(`${all.length} von ${all.length} Einträge`));
    const drawn = await drawnRowCount();
    assert.ok(drawn > 0 && drawn < 100, `${drawn} rows drawn of ${all.length}`);
    const austrian = all.find((participant) => participant.country_abbreviation === "AT");
    const row = await scrollRowIntoView(driver, `${austrian.last_name}, ${austrian.first_name}`);
    const flag = await row.findElement(By.css('img[alt="at"]'));
    await driver.wait(() => driver.executeScript("return arguments[0].complete && arguments[0].naturalWidth > 0", flag), WAIT_MS);
    await screenshot(driver, "participants-1-list");

    await driver.executeScript("window.scrollTo(0, 0)");
    await click(startsWith("Unbezahlt", "button"));
    const unpaid = all.filter((participant) => !participant.is_paid).length;
    await findVisible(byText(`${unpaid} von ${unpaid} Einträge`));
    assert.equal(await driver.executeScript("return location.search"), "?filter=unpaid");
    await settled(); // the buttons' colours fade over to the chosen filter
    await screenshot(driver, "participants-2-unpaid");
    await click(startsWith("Alle", "button"));
    assert.equal(await driver.executeScript("return location.search"), "");
  });

  test("a participant added with a new country is stored with its abbreviation", async () => {
    await driver.executeScript("window.scrollTo(0, 0)");
    await click(byText("Teilnehmer hinzufügen", "button"));
    await dialogLoaded();
    await (await findVisible(By.id("first_name"))).sendKeys("Lena");
    await (await findVisible(By.id("last_name"))).sendKeys("Probst");
    await click(By.id("country_id"));
    const search = await findVisible(By.css('input[placeholder="Land"]'));
    await search.sendKeys("Portugal");
    // The offered creation is the typed text in quotes.
    await click(By.xpath(`//*[@role='option' and normalize-space(.)='"Portugal"']`));
    await driver.wait(
      () => driver.executeScript("return document.getElementById('country_id').textContent === 'Portugal (PO)'"),
      WAIT_MS,
      "the new country was not chosen",
    );
    await screenshot(driver, "participants-3-dialog-new");
    await (await find(By.id("last_name"))).sendKeys(Key.ENTER);
    await dialogClosed();

    await scrollRowIntoView(driver, "Probst, Lena");
    const stored = (await participants()).find((participant) => participant.last_name === "Probst");
    assert.equal(stored.country_name, "Portugal");
    assert.equal(stored.country_abbreviation, "PO");
    assert.equal(stored.gender, "male");
    assert.equal(stored.paid_date, null);
  });

  test("checking in from the dialog shows the time and the status badge", async () => {
    const row = await scrollRowIntoView(driver, "Probst, Lena");
    await (await row.findElement(By.xpath("td[1]"))).click();
    await dialogLoaded();
    await click(By.id("checked_in"));
    await driver.wait(
      async () => (await (await find(By.id("checked_in"))).getAttribute("aria-checked")) === "true",
      WAIT_MS,
      "the switch did not turn on",
    );
    await findVisible(By.xpath(`//*[@role="dialog"]//*[@data-slot="badge" and contains(., ":")]`));
    await screenshot(driver, "participants-4-dialog-checked-in");
    const stored = (await participants()).find((participant) => participant.last_name === "Probst");
    assert.equal(stored.checked_in, true);
    await click(byText("Abbrechen", "button"));
    await dialogClosed();
    const checkedRow = await scrollRowIntoView(driver, "Probst, Lena");
    await driver.wait(
      async () => (await checkedRow.findElements(By.xpath(`.//*[normalize-space(.)="Eingecheckt"]`))).length > 0,
      WAIT_MS,
      "the row shows no check-in badge",
    );
    // The table's one row menu opens at the row's own button and offers the way back.
    await (await checkedRow.findElement(By.css('button[aria-label="Aktionen"]'))).click();
    await findVisible(By.xpath(`//*[@role="menuitem" and normalize-space(.)="Auschecken"]`));
    await screenshot(driver, "participants-4-row-menu");
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await driver.wait(async () => (await driver.findElements(By.css("[role=menu]"))).length === 0, WAIT_MS, "the menu stayed open");
  });

  test("a CSV file with English headers is previewed and imported, skipping a row without a first name", async () => {
    const before = (await participants()).length;
    const file = path.join(app.folder, "anmeldungen.csv");
    await writeFile(
      file,
      "FirstName;LastName;Club;Gender;Country;BowClass;Paid\n" +
        "Jörg;Wanner;SV Süd;M;Schweden;Langbogen;ja\n" +
        "Mia;Sturm;SV Süd;W;italien;;\n" +
        ";Ohnevorname;;;;;\n",
    );
    await driver.executeScript("window.scrollTo(0, 0)");
    await click(byText("Excel-Import", "button"));
    await dialog();
    const input = await find(By.css("input[type=file]"));
    await driver.executeScript("arguments[0].classList.remove('hidden')", input);
    await input.sendKeys(file);
    await findVisible(byText("Importieren (3)", "button"));
    await findVisible(byText("Jörg", "td"));
    await screenshot(driver, "participants-5-import-preview");
    await click(byText("Importieren (3)", "button"));
    await dialogClosed();
    await findVisible(byText("2 Teilnehmer erfolgreich importiert"));
    await findVisible(byText("1 Zeilen übersprungen (Name fehlt)"));
    await screenshot(driver, "participants-6-imported");

    const after = await participants();
    assert.equal(after.length, before + 2);
    const jorg = after.find((participant) => participant.last_name === "Wanner");
    assert.equal(jorg.country_name, "Schweden");
    assert.equal(jorg.country_abbreviation, "SCH");
    assert.equal(jorg.bow_class_name, "Langbogen");
    assert.equal(jorg.is_paid, true);
    const countries = await command("get_countries", { tournamentId });
    assert.equal(countries.filter((country) => country.name === "Italien").length, 1);
  });

  // The save dialog is the host's native one: with xdotool at hand its proposed
  // name is accepted with Enter, which writes into the program's own folder.
  test("the export writes every participant to a workbook in the program's folder", async (context) => {
    if (!(await canAnswerDialogs(context))) return;
    const all = await participants();
    await driver.executeScript("window.scrollTo(0, 0)");
    await click(byText("Excel-Export", "button"));
    const date = new Date().toISOString().slice(0, 10);
    const expected = `${demoTournament.name}_Teilnehmerverwaltung_${date}.xlsx`;
    const file = await acceptProposedFile("Excel-Export", app.folder, expected);
    await findVisible(byText("Export erfolgreich"));
    await screenshot(driver, "participants-7-exported");
    const bytes = await readFile(file);
    assert.equal(bytes.subarray(0, 2).toString("latin1"), "PK");
    const { read, utils } = await import("../../web/node_modules/@e965/xlsx/xlsx.mjs");
    const workbook = read(bytes);
    assert.deepEqual(workbook.SheetNames, ["Teilnehmerverwaltung"]);
    const rows = utils.sheet_to_json(workbook.Sheets.Teilnehmerverwaltung, { header: 1 });
    assert.equal(rows.length, all.length + 1);
    assert.equal(rows[0][0], "Vorname");
  });
});
