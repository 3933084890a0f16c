// The participant dialog in the real window: Enter pressed twice at once in a
// searchable select creates one class (read back from the database), its clear
// cross sits beside the chevron, the paid date looks empty when none is
// stored and shows a stored one in the interface's form, and thirty participants
// entered from the keyboard with Save & New, among clubs that begin alike, are
// stored with their clubs as typed; Enter pressed twice on the last field saves
// once and leaves the page behind alone; keys sent with the click that opens a
// searchable select, or typed on its closed trigger, all reach its search.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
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
  waitForBoot,
} from "./harness.mjs";

describe("the participant dialog", () => {
  let app;
  let driver;
  let tournamentId;

  const { find, findVisible, click, dialogClosed, command } = pageSteps(() => driver);
  // Typing while the dialog still loads its lists would be overwritten by the loaded form.
  const dialogLoaded = () => findVisible(By.css("[role=dialog] form[aria-busy=false]"));
  const triggerText = (id) => driver.executeScript("return document.getElementById(arguments[0]).textContent", id);

  before(async () => {
    app = await startApp();
    driver = app.driver;
    tournamentId = await createActiveTournament(driver, demoTournament);
    await command("create_participant", {
      tournamentId,
      data: {
        first_name: "Anna",
        last_name: "Bezahlt",
        club: "",
        gender: "female",
        has_license: false,
        is_guest: false,
        is_active: true,
        is_paid: true,
        paid_date: "2026-03-01",
      },
    });
    await driver.get(`${origin}/participants`);
    await waitForBoot(driver);
  });
  after(async () => {
    await app?.quit();
  });

  test("Enter twice at once creates each typed age class once, and the cross stands beside the chevron", async () => {
    await click(byText("Teilnehmer hinzufügen", "button"));
    await dialogLoaded();
    const names = Array.from({ length: 8 }, (_, index) => `Masters ${index + 1}`);
    for (const name of names) {
      // A second Enter that lands after the list closed reaches the trigger and opens the list again.
      await sleep(100);
      const trigger = await find(By.id("age_class_id"));
      if ((await trigger.getAttribute("aria-expanded")) !== "true") await click(By.id("age_class_id"));
      const search = await findVisible(By.css('input[placeholder="Altersklasse"]'));
      await search.sendKeys(name, Key.ENTER, Key.ENTER);
      await driver.wait(async () => (await triggerText("age_class_id")) === name, WAIT_MS, `${name} was not chosen`);
    }
    const ageClasses = await command("get_age_classes", { tournamentId });
    assert.deepEqual(ageClasses.map((entry) => entry.name), names);
    assert.equal(await driver.executeScript("return document.body.textContent.includes('UNIQUE')"), false);

    const [cross, chevron] = await driver.executeScript(
      `const trigger = document.getElementById("age_class_id");
       const box = (element) => { const r = element.getBoundingClientRect(); return { left: r.left, right: r.right, middle: (r.top + r.bottom) / 2 }; };
       return [box(trigger.querySelector("[data-testid=combobox-clear]")), box(trigger.querySelector(".lucide-chevron-down"))];`,
    );
    assert.ok(Math.abs(cross.middle - chevron.middle) < 1, `cross at ${cross.middle}, chevron at ${chevron.middle}`);
    assert.ok(Math.abs(chevron.left - cross.right - 4) < 0.5, `gap ${chevron.left - cross.right}`);

    const empty = await find(By.id("paid_date"));
    assert.equal(await empty.getAttribute("value"), "");
    assert.equal(await empty.getAttribute("placeholder"), "TT.MM.JJJJ");
    await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", empty);
    await screenshot(driver, "participant-dialog-1-new");

    await (await find(By.id("first_name"))).sendKeys("Ben");
    await (await find(By.id("last_name"))).sendKeys("Datum");
    await empty.sendKeys("5.3.2026", Key.ENTER);
    await dialogClosed();
    const stored = (await command("get_participants", { tournamentId })).find((entry) => entry.last_name === "Datum");
    assert.equal(stored.paid_date, "2026-03-05");
    assert.equal(stored.age_class_name, names.at(-1));
  });

  test("a stored paid date shows in the German form", async () => {
    const row = await scrollRowIntoView(driver, "Bezahlt, Anna");
    await (await row.findElement(By.xpath("td[1]"))).click();
    await dialogLoaded();
    // Nothing of the participant saved before carries over into this one.
    assert.equal(await triggerText("age_class_id"), "Altersklasse");
    const field = await find(By.id("paid_date"));
    assert.equal(await field.getAttribute("value"), "01.03.2026");
    await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", field);
    await screenshot(driver, "participant-dialog-2-stored-date");
    await click(byText("Abbrechen", "button"));
    await dialogClosed();
  });

  test("an amount that may mean a thousand is refused in words by either button, and one with a decimal comma is stored", async () => {
    await click(byText("Teilnehmer hinzufügen", "button"));
    await dialogLoaded();
    await (await find(By.id("first_name"))).sendKeys("Zahl");
    await (await find(By.id("last_name"))).sendKeys("Unlesbar");
    const amount = await find(By.id("paid_amount"));
    await amount.clear();
    await amount.sendKeys("1.234");
    for (const press of [() => click(byText("Speichern & Neu", "button")), () => amount.sendKeys(Key.ENTER)]) {
      await press();
      const message = await find(By.id("paid_amount-message"));
      assert.equal(await message.getText(), "Kein gültiger Betrag: eine Zahl ohne Tausenderpunkt, etwa 1234,50");
      assert.equal(await driver.executeScript("return document.activeElement.id"), "paid_amount");
    }
    await screenshot(driver, "participant-dialog-6-unreadable-amount");
    assert.equal((await command("get_participants", { tournamentId })).some((entry) => entry.last_name === "Unlesbar"), false);

    await amount.clear();
    await amount.sendKeys("20,5", Key.ENTER);
    // A second Enter right behind the first, landing once the save closed the dialog, was meant for the dialog too.
    await driver.actions().pause(100).sendKeys(Key.ENTER).perform();
    await dialogClosed();
    await sleep(1000);
    assert.equal((await driver.findElements(By.css("[role=dialog]"))).length, 0);
    assert.equal(await driver.executeScript("return document.activeElement.textContent"), "Teilnehmer hinzufügen");
    await screenshot(driver, "participant-dialog-7-second-enter");
    const stored = (await command("get_participants", { tournamentId })).find((entry) => entry.last_name === "Unlesbar");
    assert.equal(stored.paid_amount, 20.5);
  });

  test("thirty participants typed with Save & New keep their clubs as typed, also where one club begins another", async () => {
    // Each club comes first after those it begins with, so none is taken for a longer one while it is typed.
    const clubs = ["SV Tal", "SV Talheim", "BSC Berg", "BSC Bergdorf", "Pfeil", "Pfeil & Bogen e.V.", "SV Talheim 2"];
    const entries = Array.from({ length: 30 }, (_, index) => ({
      first: `Vorname${index + 1}`,
      last: `Tastatur ${String(index + 1).padStart(2, "0")}`,
      club: clubs[index < clubs.length ? index : (index * 5) % clubs.length],
      // Now and then a search is left with Escape first, its text kept for the next opening.
      strayText: index % 4 === 3 ? "Tal" : null,
    }));
    const focusedId = () => driver.executeScript("return document.activeElement?.id ?? ''");
    const focusIsOn = (id, what) => driver.wait(async () => (await focusedId()) === id, WAIT_MS, what);
    const search = By.css('input[placeholder="Verein"]');
    const openClubs = async () => {
      await driver.actions().sendKeys(Key.ENTER).perform();
      await driver.wait(
        () => driver.executeScript("return document.activeElement?.placeholder === 'Verein'"),
        WAIT_MS,
        "the club list did not take the focus",
      );
      return find(search);
    };

    await click(byText("Teilnehmer hinzufügen", "button"));
    await dialogLoaded();
    for (const [index, entry] of entries.entries()) {
      await focusIsOn("gender", `participant ${index + 1} did not start on the gender field`);
      await driver.actions().sendKeys(Key.TAB, entry.first, Key.TAB, entry.last, Key.TAB).perform();
      await focusIsOn("club", "Tab did not reach the club");
      if (entry.strayText) {
        await (await openClubs()).sendKeys(entry.strayText, Key.ESCAPE);
        await focusIsOn("club", "Escape did not give the focus back to the club");
        const reopened = await openClubs();
        assert.equal(await reopened.getAttribute("value"), entry.strayText);
        const selected = await driver.executeScript("const f = document.activeElement; return [f.selectionStart, f.selectionEnd];");
        assert.deepEqual(selected, [0, entry.strayText.length]);
        if (index === 3) await screenshot(driver, "participant-dialog-3-kept-search");
        await driver.actions().sendKeys(entry.club, Key.ENTER).perform();
      } else {
        await openClubs();
        await driver.actions().sendKeys(entry.club, Key.ENTER).perform();
      }
      await driver.wait(async () => (await triggerText("club")) === entry.club, WAIT_MS, `${entry.last}: ${entry.club} was not chosen`);
      const saveAndNew = await find(byText("Speichern & Neu", "button"));
      await driver.executeScript("arguments[0].focus()", saveAndNew);
      await driver.actions().sendKeys(Key.ENTER).perform();
      await driver.wait(
        async () => (await (await find(By.id("first_name"))).getAttribute("value")) === "",
        WAIT_MS,
        `${entry.last} was not saved`,
      );
    }
    await focusIsOn("gender", "the last Save & New left the focus elsewhere");
    await screenshot(driver, "participant-dialog-4-after-save-and-new");
    await click(byText("Abbrechen", "button"));
    await dialogClosed();

    const stored = await command("get_participants", { tournamentId });
    const clubOf = new Map(stored.map((participant) => [participant.last_name, participant.club]));
    assert.deepEqual(
      entries.map((entry) => [entry.last, clubOf.get(entry.last)]),
      entries.map((entry) => [entry.last, entry.club]),
    );
  });

  test("keys sent in the same action as the click that opens a select all reach its search, Enter included", async () => {
    const select = (id) => find(By.id(id));
    // One action each: the click on the trigger and every key after it, with no wait between them.
    const clickAndType = async (id, ...keys) => driver.actions().click(await select(id)).sendKeys(...keys).perform();
    const chosen = (id, text) =>
      driver.wait(async () => (await triggerText(id)) === text, WAIT_MS, `${id} never showed ${text}`);
    const entries = [
      // New entries, each created from the text typed.
      { last: "Schnell 1", picks: { club: ["BC Passau", "BC Passau"], country_id: ["Schweiz", "Schweiz (SC)"], bow_class_id: ["Recurve", "Recurve"], age_class_id: ["Schüler", "Schüler"] } },
      // The same entries, each singled out by its first letters.
      { last: "Schnell 2", picks: { club: ["BC Pa", "BC Passau"], country_id: ["Sch", "Schweiz (SC)"], bow_class_id: ["Rec", "Recurve"], age_class_id: ["Sch", "Schüler"] } },
    ];
    await click(byText("Teilnehmer hinzufügen", "button"));
    await dialogLoaded();
    for (const entry of entries) {
      await (await find(By.id("first_name"))).sendKeys("Eva");
      await (await find(By.id("last_name"))).sendKeys(entry.last);
      for (const [id, [typed, shown]] of Object.entries(entry.picks)) {
        await clickAndType(id, typed, Key.ENTER);
        await chosen(id, shown);
      }
      if (entry.last === "Schnell 1") {
        // The picture after the frame that draws the last choice.
        await driver.executeAsyncScript("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));");
        await screenshot(driver, "participant-dialog-5-typed-with-the-click");
      }
      await driver.executeScript("arguments[0].click()", await find(byText("Speichern & Neu", "button")));
      await driver.wait(async () => (await (await find(By.id("first_name"))).getAttribute("value")) === "", WAIT_MS, `${entry.last} was not saved`);
    }

    // Escape, then the list opened again with Enter and a new club typed at once, all in one action.
    await (await find(By.id("first_name"))).sendKeys("Eva");
    await (await find(By.id("last_name"))).sendKeys("Schnell 3");
    await clickAndType("club", "Tal", Key.ESCAPE, Key.ENTER, "SV Nord", Key.ENTER);
    await chosen("club", "SV Nord");
    // A letter on the focused, closed trigger opens the list with that letter.
    await driver.actions().sendKeys("BC Passau 2", Key.ENTER).perform();
    await chosen("club", "BC Passau 2");
    await driver.executeScript("arguments[0].click()", await find(byText("Speichern", "button")));
    await dialogClosed();

    const stored = await command("get_participants", { tournamentId });
    const picked = (last) => {
      const participant = stored.find((entry) => entry.last_name === last);
      return [participant.club, participant.country_name, participant.bow_class_name, participant.age_class_name];
    };
    assert.deepEqual(picked("Schnell 1"), ["BC Passau", "Schweiz", "Recurve", "Schüler"]);
    assert.deepEqual(picked("Schnell 2"), ["BC Passau", "Schweiz", "Recurve", "Schüler"]);
    assert.equal(picked("Schnell 3")[0], "BC Passau 2");
    assert.deepEqual((await command("get_countries", { tournamentId })).map((country) => country.name), ["Schweiz"]);
  });
});
