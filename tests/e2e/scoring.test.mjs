// Score entry, the dashboard and the header search on the real program: a
// tournament with two paid participants and one unpaid, scores typed into the
// grid and read back from the database (stray keys and leaving the page at
// once included), the dashboard's figures and links, and the quick search
// opening the participant dialog, whose saved change the grid then keeps;
// digits typed while the list's answers come two seconds late; last, a number
// typed just before the window closes, read back after a restart, and scores
// that cannot be stored as it closes, asked about in a native question; and the
// keyboard's place in a long grid at 1280 × 800: where Enter, Escape, Tab and
// Shift+Tab leave the focus, every number typed on the way stored, and the
// row being worked on kept whole in view; and score cards typed row after row
// among archers of the same name, each stored on its row's archer.
import assert from "node:assert/strict";
import { cp } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { By, Key } from "selenium-webdriver";
import {
  WAIT_MS,
  byText,
  createActiveTournament,
  holdWriteLock,
  labelled,
  origin,
  pageSteps,
  processesOf,
  screenshot,
  startApp,
  waitForBoot,
} from "./harness.mjs";
import { acknowledge, answerYes, dialogWindow, screenCapture } from "./native-dialogs.mjs";

const tournament = {
  name: "Frühjahrscup 2026",
  location: "Talheim",
  date: "2026-04-18",
  organizer: "BC Talheim",
  tournament_director: "Uwe Stein",
  referee: "Karin Wolf",
};

const person = (first_name, last_name, extra) => ({
  first_name,
  last_name,
  club: "BC Talheim",
  gender: "male",
  has_license: true,
  is_guest: false,
  is_active: true,
  is_paid: true,
  ...extra,
});

describe("scoring, dashboard and search", () => {
  let app;
  let driver;
  let tournamentId;

  const { find, findVisible, click, dialogClosed, settled, command } = pageSteps(() => driver);
  const cell = (label) => By.css(`button[aria-label=${JSON.stringify(label)}]`);
  const cellInput = (label) => By.css(`input[aria-label=${JSON.stringify(label)}]`);
  // Typed keys reach the page after the call returns, so a check waits for the text.
  const inputReads = (label, text) =>
    driver.wait(async () => (await (await find(cellInput(label))).getAttribute("value")) === text, WAIT_MS, `${label} never read ${text}`);
  const path = () => driver.executeScript("return location.pathname + location.search");
  // The grid's box scrolls sideways in a narrow window; its far end holds the total and the save status.
  const scrollGridToEnd = () =>
    driver.executeScript("const box = document.querySelector('main table').parentElement; box.scrollLeft = box.scrollWidth;");

  const stored = async (lastName) =>
    (await command("get_participants", { tournamentId })).find((participant) => participant.last_name === lastName);

  before(async () => {
    app = await startApp();
    driver = app.driver;
    tournamentId = await createActiveTournament(driver, tournament);
    const recurve = await command("create_bow_class", { tournamentId, data: { name: "Recurve", sort_order: 1 } });
    await command("create_participant", {
      tournamentId,
      data: person("Bernd", "Adler", { bow_class_id: recurve.id, email: "bernd@talheim.example" }),
    });
    await command("create_participant", { tournamentId, data: person("Clara", "Berg", { gender: "female" }) });
    await command("create_participant", { tournamentId, data: person("Dora", "Unbezahlt", { is_paid: false }) });
    await driver.get(`${origin}/`);
    await waitForBoot(driver);
  });
  after(async () => {
    await app?.quit();
  });

  test("the dashboard sums up the tournament and its cards lead to the filtered list", async () => {
    await findVisible(byText("Frühjahrscup 2026", "h2"));
    await findVisible(byText("Talheim · 18.04.2026"));
    await findVisible(byText("3 Einträge"));
    const card = await findVisible(By.xpath(`//button[.//p[normalize-space(.)="Unbezahlt"]]`));
    assert.equal(await card.findElement(By.xpath(`.//p[2]`)).getText(), "1");
    await screenshot(driver, "dashboard");
    await card.click();
    await driver.wait(async () => (await path()) === "/participants?filter=unpaid", WAIT_MS);
    await click(By.xpath(`//aside//button[normalize-space(.)="Dashboard"]`));
    await click(byText("Zorvik - Punkte", "button"));
    assert.equal(await path(), "/scoring");
  });

  test("scores typed into the grid are stored row by row, limited to their range", async () => {
    await findVisible(byText("2 Teilnehmer angezeigt"));
    assert.equal((await driver.findElements(byText("Unbezahlt, Dora"))).length, 0);

    await click(cell("20er R1 – Adler, Bernd"));
    await find(cellInput("20er R1 – Adler, Bernd"));
    // Tab walks the row: 20s and 18s of round 1, its total, then round 2's three fields.
    await driver.actions().sendKeys("7", Key.TAB, "5", Key.TAB, "280", Key.TAB, Key.TAB, Key.TAB, "265").perform();
    await inputReads("Gesamt R2 – Adler, Bernd", "265");
    await screenshot(driver, "scoring-typing");
    await driver.actions().sendKeys(Key.ENTER).perform();
    await findVisible(byText("Gespeichert"));
    await scrollGridToEnd();
    await screenshot(driver, "scoring-saved");
    await driver.wait(async () => (await stored("Adler")).score_total === 545, WAIT_MS, "the scores did not arrive");
    const adler = await stored("Adler");
    assert.deepEqual(
      [adler.count_20s_r1, adler.count_18s_r1, adler.score_round1, adler.count_20s_r2, adler.count_18s_r2, adler.score_round2],
      [7, 5, 280, 0, 0, 265],
    );
    const total = await find(By.xpath(`//tr[td[normalize-space(.)="Adler, Bernd"]]/td[12]`));
    assert.equal(await total.getText(), "545");

    await click(cell("20er R2 – Berg, Clara"));
    await find(cellInput("20er R2 – Berg, Clara"));
    await driver.actions().sendKeys("12345").perform();
    await inputReads("20er R2 – Berg, Clara", "12345");
    await screenshot(driver, "scoring-over-limit");
    await driver.actions().sendKeys(Key.ENTER).perform();
    assert.equal(await (await find(cell("20er R2 – Berg, Clara"))).getText(), "9999");
    await driver.wait(async () => (await stored("Berg")).count_20s_r2 === 9999, WAIT_MS, "the limited count did not arrive");

    await click(By.css('[data-testid="theme-toggle"]'));
    await driver.wait(() => driver.executeScript("return document.documentElement.classList.contains('dark')"), WAIT_MS);
    // Rows fade their colours over half a second; the picture waits for the end.
    await settled();
    await screenshot(driver, "scoring-dark");
    await click(By.css('[data-testid="theme-toggle"]'));
    await click(By.css('[data-testid="theme-toggle"]'));
  });

  test("stray keys leave the stored number, and a number typed just before leaving the page is stored", async () => {
    await click(cell("Gesamt R1 – Adler, Bernd"));
    await find(cellInput("Gesamt R1 – Adler, Bernd"));
    await driver.actions().sendKeys("a", "-", "+", ".").perform();
    // Past the save delay: had a key emptied the cell, 0 would be stored by now.
    await driver.sleep(1000);
    await inputReads("Gesamt R1 – Adler, Bernd", "280");
    assert.equal((await stored("Adler")).score_round1, 280);

    // The refused keys left the number selected, so digits replace it; the page
    // is left as soon as the cell reads them, well inside the save delay.
    await driver.actions().sendKeys("281").perform();
    await driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const input = document.querySelector('input[aria-label="Gesamt R1 – Adler, Bernd"]');
       const leave = () => {
         if (input.value !== "281") return requestAnimationFrame(leave);
         [...document.querySelectorAll("aside button")].find((button) => button.textContent.trim() === "Dashboard").click();
         done();
       };
       leave();`,
    );
    await driver.wait(async () => (await stored("Adler")).score_round1 === 281, WAIT_MS, "the number typed before leaving was lost");
    await click(byText("Zorvik - Punkte", "button"));
    await findVisible(byText("2 Teilnehmer angezeigt"));
  });

  test("the header search opens the dialog; a change saved there shows in the grid and the grid's next save keeps it", async () => {
    await driver.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
    const box = await find(By.css('input[name="zorvik-search"]'));
    await driver.wait(
      () => driver.executeScript("return document.activeElement === arguments[0]", box),
      WAIT_MS,
      "Ctrl+K did not focus the box",
    );
    await driver.actions().sendKeys("TALHEIM.ex").perform();
    await driver.wait(
      async () => (await driver.findElements(By.css("#search-results [role=option]"))).length === 1,
      WAIT_MS,
      "the e-mail address did not single out one participant",
    );
    const option = await find(By.css("#search-results [role=option]"));
    await screenshot(driver, "search-results");
    assert.match(await option.getAttribute("textContent"), /^Adler, Bernd/);
    await option.click();
    await findVisible(By.css("[role=dialog]"));
    await findVisible(byText("Teilnehmer bearbeiten"));
    assert.equal(await box.getAttribute("value"), "");
    const firstName = await find(labelled("Vorname *"));
    await driver.wait(async () => (await firstName.getAttribute("value")) === "Bernd", WAIT_MS, "the dialog did not fill");
    await screenshot(driver, "search-dialog");

    const count = await find(labelled("20er R1"));
    assert.equal(await count.getAttribute("value"), "7");
    await count.click();
    await driver.actions().keyDown(Key.CONTROL).sendKeys("a").keyUp(Key.CONTROL).sendKeys("42").perform();
    await click(byText("Speichern", "button"));
    await dialogClosed();
    await driver.wait(async () => (await stored("Adler")).count_20s_r1 === 42, WAIT_MS, "the dialog's change was not stored");
    await driver.wait(
      async () => (await (await find(cell("20er R1 – Adler, Bernd"))).getText()) === "42",
      WAIT_MS,
      "the grid kept the number from before the dialog",
    );

    await click(cell("18er R2 – Adler, Bernd"));
    await find(cellInput("18er R2 – Adler, Bernd"));
    await driver.actions().sendKeys("3", Key.ENTER).perform();
    await driver.wait(async () => (await stored("Adler")).count_18s_r2 === 3, WAIT_MS, "the grid's save did not arrive");
    const adler = await stored("Adler");
    assert.deepEqual(
      [adler.count_20s_r1, adler.count_18s_r1, adler.score_round1, adler.count_20s_r2, adler.count_18s_r2, adler.score_round2],
      [42, 5, 281, 0, 3, 265],
    );
    await scrollGridToEnd();
    await screenshot(driver, "scoring-after-dialog");
  });
  test("digits typed while the list's answers come late are stored as typed", async () => {
    // The bridge posts through the page's fetch: every list answer now comes two seconds late.
    await driver.executeScript(
      `const original = window.fetch;
       window.__fetchBeforeDelay = original;
       window.__lateAnswers = 0;
       window.fetch = (input, init) => {
         const answer = original(input, init);
         if (!String(input).endsWith("/get_participants")) return answer;
         window.__lateAnswers++;
         return answer.then((response) => new Promise((resolve) => setTimeout(() => {
           window.__lateAnswers--;
           resolve(response);
         }, 2000)));
       };`,
    );
    try {
      const label = "Gesamt R1 – Berg, Clara";
      await click(cell(label));
      await find(cellInput(label));
      // The rhythm of someone looking at the target between digits: each pause
      // lets a save go and its list read start, which answers after the next digit.
      await driver.actions().sendKeys("3").perform();
      await sleep(800);
      await driver.actions().sendKeys("0").perform();
      await sleep(2200);
      await driver.actions().sendKeys("8").perform();
      await inputReads(label, "308");
      await driver.actions().sendKeys(Key.ENTER).perform();
      await driver.wait(async () => (await stored("Berg")).score_round1 === 308, WAIT_MS, "308 was not stored");
      // Once every list read has answered, the cell still reads 308.
      await driver.wait(() => driver.executeScript("return window.__lateAnswers === 0"), WAIT_MS, "a list never answered");
      assert.equal(await (await find(cell(label))).getText(), "308");
      assert.equal((await stored("Berg")).score_round1, 308);
    } finally {
      await driver.executeScript("if (window.__fetchBeforeDelay) window.fetch = window.__fetchBeforeDelay;");
    }
  });
});

describe("archers of the same name", () => {
  let app;
  let driver;
  let tournamentId;
  const { find, findVisible, click, command } = pageSteps(() => driver);
  const cell = (label) => By.css(`button[aria-label=${JSON.stringify(label)}]`);
  const cellInput = (label) => By.css(`input[aria-label=${JSON.stringify(label)}]`);
  // Father, son and grandson of three clubs, between two other names.
  const clubs = ["BSV Nord", "SV Süd", "BC Ost"];
  const rows = [
    { first: "Bernd", last: "Adler", club: "BC Talheim" },
    ...clubs.map((club) => ({ first: "Franz", last: "Huber", club })),
    { first: "Ida", last: "Zeh", club: "BC Talheim" },
  ];
  const ids = [];
  const card = (row) => [row + 1, row + 2, 250 + row, row + 3, row + 4, 260 + row];
  const scores = (participant) => [
    participant.count_20s_r1,
    participant.count_18s_r1,
    participant.score_round1,
    participant.count_20s_r2,
    participant.count_18s_r2,
    participant.score_round2,
  ];
  const storedById = async () =>
    new Map((await command("get_participants", { tournamentId })).map((participant) => [participant.id, participant]));
  const clubsShown = (on) =>
    on.executeScript("return [...document.querySelectorAll('main tbody tr')].map((row) => row.cells[2]?.textContent).filter(Boolean)");

  before(async () => {
    app = await startApp();
    driver = app.driver;
    tournamentId = await createActiveTournament(driver, tournament);
    for (const { first, last, club } of rows) {
      ids.push((await command("create_participant", { tournamentId, data: person(first, last, { club }) })).id);
    }
    // Stored totals that put the three in another order than they were entered.
    for (const [index, total] of [[1, 10], [2, 30], [3, 20]]) {
      await command("update_score", { id: ids[index], count20sR1: 0, count18sR1: 0, count20sR2: 0, count18sR2: 0, scoreRound1: total, scoreRound2: 0 });
    }
    await driver.get(`${origin}/scoring`);
    await waitForBoot(driver);
    await findVisible(byText("5 Teilnehmer angezeigt"));
  });
  after(async () => {
    await app?.quit();
  });

  test("cards typed row after row from the keyboard are stored on the archer of the row they were typed in", async () => {
    const shown = [rows[0].club, ...clubs, rows[4].club];
    assert.deepEqual(await clubsShown(driver), shown);
    await click(cell("20er R1 – Adler, Bernd"));
    await find(cellInput("20er R1 – Adler, Bernd"));
    // An organiser's pace: each row's save, answered and taken in, falls among the keys of the next rows.
    for (const row of rows.keys()) {
      for (const field of card(row)) {
        for (const key of [...String(field), Key.TAB]) {
          await driver.actions().sendKeys(key).perform();
          await sleep(60);
        }
      }
    }
    await driver.wait(
      async () => {
        const stored = await storedById();
        return ids.every((id, row) => JSON.stringify(scores(stored.get(id))) === JSON.stringify(card(row)));
      },
      WAIT_MS,
      "the cards were not stored on their rows",
    );
    const stored = await storedById();
    for (const [row, id] of ids.entries()) {
      assert.equal(stored.get(id).club, rows[row].club);
      assert.deepEqual(scores(stored.get(id)), card(row), `${rows[row].last}, ${rows[row].club}`);
    }
    assert.deepEqual(await clubsShown(driver), shown);
    await screenshot(driver, "scoring-same-names");
  });
});

describe("the keyboard's place in the grid", () => {
  let app;
  let driver;
  let tournamentId;
  const { find, click, command } = pageSteps(() => driver);
  const names = Array.from({ length: 40 }, (_, index) => `Reihe ${String(index + 1).padStart(2, "0")}`);
  const first = "Reihe 01, Anna";
  const last = "Reihe 40, Anna";
  // Shift held down over the Tab: a key sent on its own is pressed and let go at once.
  const shiftTab = Symbol("Shift+Tab");
  const press = (...keys) =>
    keys
      .reduce((actions, key) => (key === shiftTab ? actions.keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT) : actions.sendKeys(key)), driver.actions())
      .perform();

  // Where the focus is, and how far its row stands inside the grid's box below the header (negative: cut off).
  const focusScript = `
    const focused = document.activeElement;
    const box = document.querySelector("main table").parentElement;
    const row = focused?.closest("tr");
    if (!row || !box.contains(row)) return { place: focused?.tagName ?? "nothing" };
    const area = box.getBoundingClientRect();
    const shown = row.getBoundingClientRect();
    const top = area.top + box.clientTop + box.querySelector("thead").offsetHeight;
    return {
      place: (focused.tagName === "INPUT" ? "textbox" : "button") + " " + focused.getAttribute("aria-label"),
      above: shown.top - top,
      below: area.top + box.clientTop + box.clientHeight - shown.bottom,
    };`;
  const focusIsOn = async (role, label) => {
    let seen;
    await driver
      .wait(async () => {
        seen = await driver.executeScript(focusScript);
        return seen.place === `${role} ${label}` && seen.above > -0.5 && seen.below > -0.5;
      }, WAIT_MS)
      .catch(() => assert.fail(`the focus should be on the ${role} ${label}, with its row in view: ${JSON.stringify(seen)}`));
  };
  // The grid draws only the rows near its view: the first rows at the top, the last at the bottom.
  const scrollGridTo = (name) =>
    driver.executeScript(
      "const box = document.querySelector('main table').parentElement; box.scrollTop = arguments[0] ? box.scrollHeight : 0;",
      name === last,
    );
  const storedRow = async (name) => {
    const [lastName] = name.split(",");
    return (await command("get_participants", { tournamentId })).find((participant) => participant.last_name === lastName);
  };

  before(async () => {
    app = await startApp();
    driver = app.driver;
    tournamentId = await createActiveTournament(driver, tournament);
    for (const name of names) await command("create_participant", { tournamentId, data: person("Anna", name) });
    await driver.manage().window().setRect({ x: 0, y: 0, width: 1280, height: 800 });
    await driver.wait(() => driver.executeScript("return innerWidth === 1280 && innerHeight <= 800"), WAIT_MS, "the window is not 1280 × 800");
    await driver.get(`${origin}/scoring`);
    await waitForBoot(driver);
    await find(By.css("main table"));
  });
  after(async () => {
    await app?.quit();
  });

  // Each step's keys, then where the focus is: in the input or on the button of a cell.
  const cases = [
    {
      what: "Enter, then Tab",
      start: ["20er R1", first],
      steps: [["7", Key.ENTER], ["button", "20er R1", first], [Key.TAB], ["textbox", "18er R1", first], ["2", Key.ENTER], ["button", "18er R1", first]],
      stored: { [first]: { count_20s_r1: 7, count_18s_r1: 2 } },
    },
    {
      what: "Escape, then Shift+Tab",
      start: ["18er R1", first],
      steps: [["5", Key.ESCAPE], ["button", "18er R1", first], [shiftTab], ["textbox", "20er R1", first], [Key.ESCAPE], ["button", "20er R1", first]],
      stored: { [first]: { count_18s_r1: 5 } },
    },
    {
      what: "Enter, then Enter again",
      start: ["Gesamt R1", first],
      steps: [["280", Key.ENTER], ["button", "Gesamt R1", first], [Key.ENTER], ["textbox", "Gesamt R1", first], ["281", Key.ENTER], ["button", "Gesamt R1", first]],
      stored: { [first]: { score_round1: 281 } },
    },
    {
      what: "Tab to the next field and after the row's last field",
      start: ["Gesamt R1", first],
      steps: [["282", Key.TAB], ["textbox", "20er R2", first], [Key.TAB, Key.TAB], ["textbox", "Gesamt R2", first], ["265", Key.TAB], ["textbox", "20er R1", "Reihe 02, Anna"], ["9", Key.ENTER], ["button", "20er R1", "Reihe 02, Anna"]],
      stored: { [first]: { score_round1: 282, score_round2: 265 }, "Reihe 02, Anna": { count_20s_r1: 9 } },
    },
    {
      what: "Shift+Tab to the field before and before the row's first field",
      start: ["18er R1", "Reihe 02, Anna"],
      steps: [["4", shiftTab], ["textbox", "20er R1", "Reihe 02, Anna"], [shiftTab], ["textbox", "Gesamt R2", first], ["266", Key.ESCAPE], ["button", "Gesamt R2", first]],
      stored: { "Reihe 02, Anna": { count_18s_r1: 4, count_20s_r1: 9 }, [first]: { score_round2: 266 } },
    },
    {
      what: "Shift+Tab before the first field of the first row",
      start: ["20er R1", first],
      steps: [["6", shiftTab], ["button", "20er R1", first], [Key.ENTER], ["textbox", "20er R1", first], ["8", Key.ENTER], ["button", "20er R1", first]],
      stored: { [first]: { count_20s_r1: 8 } },
    },
    {
      what: "Tab after the last field of the last row",
      start: ["Gesamt R2", last],
      steps: [["270", Key.TAB], ["button", "Gesamt R2", last], [shiftTab], ["textbox", "18er R2", last], ["3", Key.ENTER], ["button", "18er R2", last]],
      stored: { [last]: { score_round2: 270, count_18s_r2: 3 } },
    },
  ];
  for (const { what, start, steps, stored } of cases) {
    test(`${what}: the focus goes where the keys say and every number typed is stored`, async () => {
      await scrollGridTo(start[1]);
      await click(By.css(`button[aria-label=${JSON.stringify(`${start[0]} – ${start[1]}`)}]`));
      await focusIsOn("textbox", `${start[0]} – ${start[1]}`);
      for (let step = 0; step < steps.length; step += 2) {
        await press(...steps[step]);
        const [role, header, name] = steps[step + 1];
        await focusIsOn(role, `${header} – ${name}`);
      }
      for (const [name, fields] of Object.entries(stored)) {
        await driver.wait(
          async () => {
            const row = await storedRow(name);
            return Object.entries(fields).every(([field, value]) => row[field] === value);
          },
          WAIT_MS,
          `${name} was not stored with ${JSON.stringify(fields)}`,
        );
      }
    });
  }

  test("Tab down the grid keeps each next row whole in view, from the input and from the buttons once the input is left", async () => {
    await scrollGridTo(first);
    await click(By.css(`button[aria-label=${JSON.stringify(`20er R1 – ${first}`)}]`));
    await focusIsOn("textbox", `20er R1 – ${first}`);
    // Past the box's lower edge: a row of 49 px, about eleven in the box at 800 px.
    for (const [index, name] of names.slice(1, 20).entries()) {
      await press(String(index % 10), ...Array(6).fill(Key.TAB));
      await focusIsOn("textbox", `20er R1 – ${name}, Anna`);
    }
    await screenshot(driver, "scoring-keyboard-row-in-view");
    await press("5", Key.ENTER);
    await focusIsOn("button", `20er R1 – Reihe 20, Anna`);
    // From the button on, Shift+Tab opens the field before, as it does from the input.
    for (const name of names.slice(0, 19).reverse().slice(0, 14)) {
      await press(...Array(6).fill(shiftTab));
      await focusIsOn("textbox", `20er R1 – ${name}, Anna`);
    }
    await press(Key.ESCAPE);
    await focusIsOn("button", `20er R1 – ${names[5]}, Anna`);
    await screenshot(driver, "scoring-keyboard-button-in-view");
    await driver.wait(async () => (await storedRow("Reihe 20")).count_20s_r1 === 5, WAIT_MS, "the last number was not stored");
    const rows = await command("get_participants", { tournamentId });
    for (const [index, name] of names.slice(1, 19).entries()) {
      const row = rows.find((participant) => participant.last_name === name);
      assert.equal(row.count_20s_r1, (index + 1) % 10, `${name} holds ${row.count_20s_r1}`);
    }
  });
});

describe("closing the window", () => {
  const label = "Gesamt R1 – Adler, Bernd";
  // A tournament with one paid archer, its grid on the screen; gives the tournament's id.
  async function openGrid(app) {
    const tournamentId = await createActiveTournament(app.driver, tournament);
    await pageSteps(() => app.driver).command("create_participant", { tournamentId, data: person("Bernd", "Adler") });
    await app.driver.get(`${origin}/scoring`);
    await waitForBoot(app.driver);
    return tournamentId;
  }
  async function typeInCell(app, ...keys) {
    await app.driver.wait(async () => (await app.driver.findElements(By.css(`button[aria-label="${label}"]`))).length > 0, WAIT_MS);
    await app.driver.findElement(By.css(`button[aria-label="${label}"]`)).click();
    await app.driver.actions().sendKeys(...keys).perform();
  }
  async function ended(app, pid) {
    for (const deadline = Date.now() + WAIT_MS; (await processesOf(app.exe)).includes(pid); ) {
      assert.ok(Date.now() < deadline, "the program did not end after its window closed");
      await sleep(100);
    }
  }
  // The round 1 score that the next start reads from what the program left.
  async function storedAfterRestart(app, tournamentId) {
    const data = path.join(app.folder, "data");
    const second = await startApp({ seed: (folder) => cp(data, path.join(folder, "data"), { recursive: true }) });
    try {
      return (await pageSteps(() => second.driver).command("get_participants", { tournamentId }))[0].score_round1;
    } finally {
      await second.quit();
    }
  }

  test("a number typed just before the window closes is stored", async () => {
    const first = await startApp();
    try {
      const tournamentId = await openGrid(first);
      const [pid] = await processesOf(first.exe);
      await typeInCell(first, "277");
      await first.driver.wait(
        () => first.driver.executeScript(`return document.activeElement?.value === "277"`),
        WAIT_MS,
        "the cell never read 277",
      );
      await first.driver.close();
      // The program ends once its only window has gone; then its database is whole.
      await ended(first, pid);
      assert.equal(await storedAfterRestart(first, tournamentId), 277);
    } finally {
      await first.quit();
    }
  });

  test("scores that cannot be stored as the window closes are asked about: kept open, they are stored once they can be; closed anyway, the program ends", async () => {
    const first = await startApp();
    try {
      const tournamentId = await openGrid(first);
      const { command } = pageSteps(() => first.driver);
      const typeRefused = async (text) => {
        await typeInCell(first, text, Key.ENTER);
        await first.driver.wait(
          async () => (await first.driver.findElements(By.css("tr[data-unstored=failed]"))).length === 1,
          WAIT_MS,
          "the refused save is not marked",
        );
      };
      const [pid] = await processesOf(first.exe);
      const stored = async () => (await command("get_participants", { tournamentId }))[0].score_round1;

      let release = await holdWriteLock(first.folder);
      try {
        await typeRefused("277");
        // SIGTERM closes the window as its close button does.
        process.kill(pid, "SIGTERM");
        const question = await dialogWindow("Punkte nicht gespeichert");
        await screenCapture("scoring-close-question");
        // Enter takes the default: the window stays open.
        await acknowledge(question);
      } finally {
        await release();
      }
      // The last try before closing goes through once the other program lets go.
      await first.driver.wait(async () => (await stored()) === 277, WAIT_MS, "277 was not stored");
      await first.driver.wait(
        async () => (await first.driver.findElements(By.css("tr[data-unstored]"))).length === 0,
        WAIT_MS,
        "the stored row stays marked",
      );

      release = await holdWriteLock(first.folder);
      try {
        await typeRefused("300");
        process.kill(pid, "SIGTERM");
        await answerYes(await dialogWindow("Punkte nicht gespeichert"));
        await ended(first, pid);
      } finally {
        await release();
      }
      assert.equal(await storedAfterRestart(first, tournamentId), 277, "what was closed anyway is not stored");
    } finally {
      await first.quit();
    }
  });
});
