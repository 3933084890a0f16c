// Every key typed into the score grid is stored on its archer, on the real
// program: whole cards typed on after an Enter, an Escape and a click, read
// back from the database; the first key sent in the same instant as a cell
// opens; two copies of the program on one database saving the same row within
// one millisecond, a check-in in one copy while the other types the row, and a
// value changed in both kept in view until the organiser keeps one; and saves
// the database refuses while another program holds its write lock, which stay
// marked, are said when the page is left, and go through once it is free.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { By, Key } from "selenium-webdriver";
import { WAIT_MS, byText, createActiveTournament, gridColumnsSetScript, holdWriteLock, labelled, origin, pageSteps, screenshot, startApp, waitForBoot, wordBreaksScript } from "./harness.mjs";

const tournament = {
  name: "Herbstcup 2026",
  location: "Talheim",
  date: "2026-10-03",
  organizer: "BC Talheim",
  tournament_director: "Uwe Stein",
  referee: "Karin Wolf",
};

const person = (first_name, last_name) => ({
  first_name,
  last_name,
  club: "BC Talheim",
  gender: "female",
  has_license: true,
  is_guest: false,
  is_active: true,
  is_paid: true,
});

const fields = ["count_20s_r1", "count_18s_r1", "score_round1", "count_20s_r2", "count_18s_r2", "score_round2"];
const headers = ["20er R1", "18er R1", "Gesamt R1", "20er R2", "18er R2", "Gesamt R2"];
const scoresOf = (participant) => fields.map((field) => participant[field]);
const cell = (label) => By.css(`button[aria-label=${JSON.stringify(label)}]`);
const cellInput = (label) => By.css(`input[aria-label=${JSON.stringify(label)}]`);
// The six numbers as the command takes them, and as a save names what it read.
const scoreArgs = (id, [c20r1, c18r1, r1, c20r2, c18r2, r2]) => ({
  id,
  count20sR1: c20r1,
  count18sR1: c18r1,
  scoreRound1: r1,
  count20sR2: c20r2,
  count18sR2: c18r2,
  scoreRound2: r2,
});
const asRead = (values) => Object.fromEntries(fields.map((field, index) => [field, values[index]]));

// Starts a program with the tournament and its archers on the scoring page; gives the ids by last name.
async function scoringApp(names, start = {}) {
  const app = await startApp(start);
  const { command } = pageSteps(() => app.driver);
  const tournamentId = start.beside ? null : await createActiveTournament(app.driver, tournament);
  const ids = {};
  for (const [first, last] of start.beside ? [] : names) {
    ids[last] = (await command("create_participant", { tournamentId, data: person(first, last) })).id;
  }
  await app.driver.get(`${origin}/scoring`);
  await waitForBoot(app.driver);
  await pageSteps(() => app.driver).findVisible(byText(`${names.length} Teilnehmer angezeigt`));
  return { ...app, tournamentId, ids };
}

describe("whole cards from the keyboard", () => {
  let app;
  let driver;
  const names = [["Bernd", "Adler"], ["Clara", "Berg"], ["Franz", "Huber"], ["Ida", "Zeh"]];
  const { find, click, command } = pageSteps(() => driver);
  const storedScores = async (last) => scoresOf(await command("get_participant", { id: app.ids[last] }));
  const storedAs = (last, card) =>
    driver.wait(async () => JSON.stringify(await storedScores(last)) === JSON.stringify(card), WAIT_MS, `${last}'s card was not stored`).catch(async (error) => {
      assert.deepEqual(await storedScores(last), card, error.message);
    });

  before(async () => {
    app = await scoringApp(names);
    driver = app.driver;
  });
  after(async () => {
    await app?.quit();
  });

  // Each case types one archer's card with the keys an organiser uses, first at
  // an organiser's pace and then all in one go.
  const cases = [
    {
      what: "closing cells with Enter and typing on from the cell's button",
      last: "Adler",
      start: "20er R1",
      keys: ["7", Key.ENTER, Key.TAB, "5", Key.ENTER, "6", Key.TAB, "280", Key.ENTER, Key.TAB, "3", Key.TAB, "2", Key.ENTER, Key.TAB, "265", Key.ENTER],
      card: [7, 6, 280, 3, 2, 265],
    },
    {
      what: "closing cells with Escape, going back with Shift+Tab and opening with F2",
      last: "Berg",
      start: "Gesamt R2",
      keys: ["270", Key.ESCAPE, Key.SHIFT, Key.TAB, Key.SHIFT, "4", Key.ESCAPE, Key.SHIFT, Key.TAB, Key.SHIFT, "1", Key.ESCAPE, "F2", "0", Key.TAB, Key.ENTER],
      card: [0, 0, 0, 0, 4, 270],
    },
  ];
  for (const { what, last, start, keys, card } of cases) {
    for (const pace of ["an organiser's pace", "full speed"]) {
      test(`${what}, at ${pace}: the whole card is read back from the database`, async () => {
        const name = `${last}, ${names.find(([, lastName]) => lastName === last)[0]}`;
        await command("update_score", scoreArgs(app.ids[last], [0, 0, 0, 0, 0, 0]));
        await driver.navigate().refresh();
        await waitForBoot(driver);
        await click(cell(`${start} – ${name}`));
        await find(cellInput(`${start} – ${name}`));
        // Shift is held down over the Tab between its two marks; F2 is the function key.
        const sequence = [];
        let shift = false;
        for (const key of keys) {
          if (key === Key.SHIFT) {
            sequence.push(shift ? { up: Key.SHIFT } : { down: Key.SHIFT });
            shift = !shift;
          } else sequence.push(key === "F2" ? Key.F2 : key);
        }
        const send = (actions, step) => (step.down ? actions.keyDown(step.down) : step.up ? actions.keyUp(step.up) : actions.sendKeys(step));
        if (pace === "full speed") {
          await sequence.reduce(send, driver.actions()).perform();
        } else {
          for (const step of sequence) {
            await send(driver.actions(), step).perform();
            await sleep(120);
          }
        }
        await storedAs(last, card);
        for (const [index, header] of headers.entries()) {
          const [button] = await driver.findElements(cell(`${header} – ${name}`));
          if (button) assert.equal(await button.getText(), String(card[index]), `${header} – ${name}`);
        }
      });
    }
  }

  test("a click on a cell and a key in the same instant: the key replaces the whole text", async () => {
    await command("update_score", scoreArgs(app.ids.Huber, [1, 2, 265, 4, 5, 6]));
    await driver.navigate().refresh();
    await waitForBoot(driver);
    const button = await find(cell("Gesamt R1 – Huber, Franz"));
    // Pressed, let go and typed without a pause: the keys come as the cell opens.
    await driver.actions().move({ origin: button }).press().release().sendKeys("250").perform();
    // Tab to a filled cell and a digit at once, and Enter then a digit at once.
    await driver.actions().sendKeys(Key.TAB, "7", Key.TAB, "0", Key.ENTER, "9", Key.ENTER).perform();
    await storedAs("Huber", [1, 2, 250, 7, 9, 6]);
    await screenshot(driver, "score-entry-first-key");
  });
});

describe("two copies of the program on one database", () => {
  let first;
  let second;
  const names = [["Bernd", "Adler"], ["Franz", "Huber"], ["Ida", "Zeh"]];
  const one = pageSteps(() => first.driver);
  const other = pageSteps(() => second.driver);
  const storedScores = async (last) => scoresOf(await one.command("get_participant", { id: first.ids[last] }));

  before(async () => {
    first = await scoringApp(names);
    second = await scoringApp(names, { beside: first });
    await other.keepToasts();
  });
  after(async () => {
    await second?.quit();
    await first?.quit();
  });

  test("two saves of the same field within one millisecond: one is stored, the other refused", async () => {
    const id = first.ids.Adler;
    // Both pages send at the same moment of the one clock the two programs share.
    const sendAt = `const [args, at, done] = arguments;
       setTimeout(() => window.__VELMORA_IPC__.invoke("update_score", args)
         .then(() => done({ ok: true }), (error) => done({ ok: false, error: String(error) })), at - Date.now());`;
    for (let round = 1; round <= 5; round += 1) {
      const read = [0, 0, 10 * (round - 1), 0, 0, 0];
      const at = Date.now() + 1000;
      const answers = await Promise.all(
        [first, second].map((app, copy) =>
          app.driver.executeAsyncScript(sendAt, { ...scoreArgs(id, [0, 0, 10 * round + copy, 0, 0, 0]), read: asRead(read) }, at),
        ),
      );
      await one.command("update_score", scoreArgs(id, [0, 0, 10 * round, 0, 0, 0]));
      assert.equal(answers.filter((answer) => answer.ok).length, 1, JSON.stringify(answers));
      assert.deepEqual(answers.find((answer) => !answer.ok).error, `Participant changed since it was read: ${id}`);
    }
  });

  test("a check-in in one copy while the other types the row keeps the whole card", async () => {
    const label = (header) => `${header} – Huber, Franz`;
    await other.click(cell(label("20er R1")));
    await other.find(cellInput(label("20er R1")));
    const card = [6, 3, 277, 5, 4, 268];
    for (const [index, value] of card.entries()) {
      await second.driver.actions().sendKeys(String(value), Key.TAB).perform();
      // Past the save delay, so each field goes in a save of its own.
      await sleep(700);
      if (index === 2) await one.command("check_in_participant", { id: first.ids.Huber });
      if (index === 4) await one.command("check_out_participant", { id: first.ids.Huber });
    }
    await second.driver.actions().sendKeys(Key.ESCAPE).perform();
    await second.driver.wait(async () => JSON.stringify(await storedScores("Huber")) === JSON.stringify(card), WAIT_MS, "the card was not stored");
    assert.equal((await one.command("get_participant", { id: first.ids.Huber })).checked_in, false);
    assert.equal((await second.driver.findElements(By.css("tr[data-unstored]"))).length, 0);
  });

  test("the same field typed in both copies: the second stays beside the stored one until the organiser keeps one", async () => {
    const label = (header) => `${header} – Zeh, Ida`;
    const typeIn = async (app, header, keys) => {
      const steps = pageSteps(() => app.driver);
      await steps.click(cell(label(header)));
      await steps.find(cellInput(label(header)));
      await app.driver.actions().sendKeys(...keys).perform();
    };
    // Both copies read the row before either typed; both type the same cell at once.
    await Promise.all([typeIn(first, "Gesamt R1", ["250", Key.ENTER]), typeIn(second, "Gesamt R1", ["265", Key.ENTER])]);
    const marked = async (app) => (await app.driver.findElements(By.css("tr[data-unstored=conflict]"))).length;
    await first.driver.wait(async () => (await marked(first)) + (await marked(second)) === 1, WAIT_MS, "no copy shows the conflict");
    const [winner, loser, kept, refused] = (await marked(second)) === 1 ? [first, second, 250, 265] : [second, first, 265, 250];
    const losing = pageSteps(() => loser.driver);
    assert.equal((await storedScores("Zeh"))[2], kept);
    await sleep(2500);
    const typed = await losing.find(cell(label("Gesamt R1")));
    assert.equal((await typed.getText()).replace(/\s+/g, ""), `${refused}${kept}`);
    assert.equal(await typed.getAttribute("aria-describedby").then((ids) => ids.split(" ").length), 2);
    await losing.findVisible(byText("Anderswo geändert"));
    await screenshot(loser.driver, "score-entry-conflict");
    assert.equal((await storedScores("Zeh"))[2], kept);
    assert.equal(await marked(winner), 0);

    // The organiser keeps what was typed: it is stored, and the mark goes.
    await losing.click(By.css('tr[data-unstored=conflict] button[aria-label="Meine Werte speichern"]'));
    await loser.driver.wait(async () => (await storedScores("Zeh"))[2] === refused, WAIT_MS, "the kept value was not stored");
    await loser.driver.wait(async () => (await marked(loser)) === 0, WAIT_MS, "the mark stayed");
  });

  // Opens the second copy's participant dialog from the header search.
  const openDialog = async () => {
    await second.driver.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
    const box = await other.find(By.css('input[name="zorvik-search"]'));
    await second.driver.wait(() => second.driver.executeScript("return document.activeElement === arguments[0]", box), WAIT_MS, "Ctrl+K did not focus the box");
    await second.driver.actions().sendKeys("Zeh").perform();
    await other.click(By.css("#search-results [role=option]"));
  };

  test("the participant dialog of one copy keeps what the other stored in other fields and stops only at the same field", async () => {
    await openDialog();
    const firstName = await other.find(labelled("Vorname *"));
    await second.driver.wait(async () => (await firstName.getAttribute("value")) === "Ida", WAIT_MS, "the dialog did not fill");

    // Meanwhile the first copy stores a count, at once after the dialog read the row.
    const before = await one.command("get_participant", { id: first.ids.Zeh });
    await one.command("update_score", scoreArgs(first.ids.Zeh, [8, ...scoresOf(before).slice(1)]));
    await firstName.click();
    await second.driver.actions().keyDown(Key.CONTROL).sendKeys("a").keyUp(Key.CONTROL).sendKeys("Idalina").perform();
    await other.click(byText("Speichern", "button"));
    await other.dialogClosed();
    const saved = await one.command("get_participant", { id: first.ids.Zeh });
    assert.equal(saved.first_name, "Idalina");
    assert.equal(saved.count_20s_r1, 8);

    // Now both change the 18s: the dialog's save stops and shows the stored count beside the typed one.
    await openDialog();
    const count = await other.find(labelled("18er R1"));
    await second.driver.wait(async () => (await count.getAttribute("value")) === String(saved.count_18s_r1), WAIT_MS, "the dialog did not fill");
    await one.command("update_score", scoreArgs(first.ids.Zeh, [8, 11, ...scoresOf(saved).slice(2)]));
    await count.click();
    await second.driver.actions().keyDown(Key.CONTROL).sendKeys("a").keyUp(Key.CONTROL).sendKeys("5").perform();
    await other.click(byText("Speichern", "button"));
    await other.toastKept("Nicht gespeichert: Dieser Teilnehmer wurde inzwischen anderswo geändert.");
    const note = await other.findVisible(By.css('[role=group][aria-labelledby="changed-elsewhere-title"]'));
    assert.match(await note.getText(), /18er R1: 11/);
    assert.equal(await count.getAttribute("value"), "5");
    assert.equal((await one.command("get_participant", { id: first.ids.Zeh })).count_18s_r1, 11);
    await screenshot(second.driver, "participant-dialog-changed-elsewhere");
    await other.click(byText("Speichern", "button"));
    await other.dialogClosed();
    assert.equal((await one.command("get_participant", { id: first.ids.Zeh })).count_18s_r1, 5);
  });
});

describe("a save the database refuses", () => {
  let app;
  let driver;
  const names = [["Bernd", "Adler"], ["Clara", "Berg"]];
  const { find, findVisible, click, command, keepToasts, toastKept } = pageSteps(() => driver);

  before(async () => {
    app = await scoringApp(names);
    driver = app.driver;
  });
  after(async () => {
    await app?.quit();
  });

  test("the row stays marked with its reason until a save goes through; leaving the page says so", async () => {
    const release = await holdWriteLock(app.folder);
    try {
      await keepToasts();
      await click(cell("20er R1 – Berg, Clara"));
      await find(cellInput("20er R1 – Berg, Clara"));
      await driver.actions().sendKeys("7", Key.TAB, "5", Key.ENTER).perform();
      await toastKept("Speichern fehlgeschlagen");
      const row = await find(By.css("tr[data-unstored=failed]"));
      assert.match(await row.getText(), /Berg, Clara/);
      await findVisible(byText("Nicht gespeichert"));
      // Past the time a status shows: the mark stays.
      await sleep(3000);
      assert.equal((await driver.findElements(By.css("tr[data-unstored=failed]"))).length, 1);
      const reason = await driver.executeScript(
        "return document.querySelector('tr[data-unstored=failed] [title]')?.getAttribute('title')",
      );
      assert.match(reason, /^Nicht gespeichert: Die Datenbank wird von einem anderen Programm benutzt/);
      await screenshot(driver, "score-entry-save-refused");

      await click(By.xpath(`//aside//button[normalize-space(.)="Dashboard"]`));
      await toastKept("Punkte nicht gespeichert: Berg, Clara.");
    } finally {
      await release();
    }
    // Back on the page the row shows what was typed, tries again and is stored.
    await click(byText("Zorvik - Punkte", "button"));
    await driver.wait(
      async () => {
        const stored = await command("get_participant", { id: app.ids.Berg });
        return stored.count_20s_r1 === 7 && stored.count_18s_r1 === 5;
      },
      WAIT_MS,
      "the typed values were not stored",
    );
    await driver.wait(async () => (await driver.findElements(By.css("tr[data-unstored]"))).length === 0, WAIT_MS, "the mark stayed");
  });

  test("asking for it saves a refused row again", async () => {
    const release = await holdWriteLock(app.folder);
    try {
      await click(cell("Gesamt R1 – Adler, Bernd"));
      await find(cellInput("Gesamt R1 – Adler, Bernd"));
      await driver.actions().sendKeys("281", Key.ENTER).perform();
      await find(By.css("tr[data-unstored=failed]"));
    } finally {
      await release();
    }
    await click(By.css('tr[data-unstored=failed] button[aria-label="Erneut speichern"]'));
    await driver.wait(async () => (await command("get_participant", { id: app.ids.Adler })).score_round1 === 281, WAIT_MS, "not stored");
    await driver.wait(async () => (await driver.findElements(By.css("tr[data-unstored]"))).length === 0, WAIT_MS, "the mark stayed");
  });
});

// How the grid stands once its box is scrolled to its far right: the name cell of the
// row in view, and how many whole rows the box shows.
const gridAtRightScript = `
  const box = document.querySelector("main table").parentElement;
  box.scrollLeft = box.scrollWidth;
  const area = box.getBoundingClientRect();
  const rows = [...box.querySelectorAll("tbody tr[data-index]")];
  const whole = rows.filter((row) => { const shown = row.getBoundingClientRect(); return shown.top >= area.top - 0.5 && shown.bottom <= area.bottom + 0.5; });
  const name = rows[0].cells[0].getBoundingClientRect();
  return { rows: whole.length, nameLeft: name.left - area.left, nameWidth: name.width, box: Math.round(area.height), heights: rows.slice(0, 6).map((row) => Math.round(row.getBoundingClientRect().height)), head: Math.round(box.querySelector("thead").getBoundingClientRect().height) };`;

describe("the grid in the smallest window and at large text", () => {
  const long = ["Maximiliane-Johanna Friederike", "Lüdenscheidt-Waldenburg"];
  const names = [long, ...Array.from({ length: 11 }, (_, index) => ["Anna", `Reihe ${String(index + 1).padStart(2, "0")}`])];
  for (const { what, scale, width, height, rows } of [
    { what: "1024 × 768 with the sidebar open", scale: 1, width: 1024, height: 768, rows: 4 },
    // At 200 % the window is 384 pixels tall to the page: the box shows the header, the
    // long name on four lines and two more rows whole.
    { what: "200 % text on 1366 × 768", scale: 2, width: 1366, height: 768, rows: 3 },
  ]) {
    test(`${what}: each name reads whole words, stays in view while the box scrolls sideways, and several rows show`, async () => {
      const app = await scoringApp(names, { env: async () => (scale === 1 ? {} : { GDK_DPI_SCALE: String(scale) }) });
      const { find, click } = pageSteps(() => app.driver);
      try {
        await app.driver.manage().window().setRect({ x: 0, y: 0, width, height });
        // Text scaled by the desktop scales the whole page, so the window is that much narrower to it.
        await app.driver.wait(() => app.driver.executeScript("return innerWidth === arguments[0]", width / scale), WAIT_MS, `the window is not ${width} wide`);
        assert.ok(await app.driver.executeScript("return document.querySelector('aside').getBoundingClientRect().width > 100"), "the sidebar is closed");
        const name = await find(By.xpath(`//main//td[normalize-space(.)="${long[1]}, ${long[0]}"]`));
        const box = await find(By.xpath("//main//table/.."));
        await app.driver.wait(() => app.driver.executeScript(gridColumnsSetScript, box), WAIT_MS, "the grid's columns were not made for its box");
        const breaks = await app.driver.executeScript(wordBreaksScript, name);
        assert.deepEqual(breaks, [], `the name breaks inside a word: ${JSON.stringify(breaks)}`);
        const grid = await app.driver.executeScript(gridAtRightScript);
        assert.ok(grid.rows >= rows, `${grid.rows} rows in view: ${JSON.stringify(grid)}`);
        assert.ok(Math.abs(grid.nameLeft) < 1 && grid.nameWidth > 80, `the names left the box: ${JSON.stringify(grid)}`);
        // The last score cell takes a number typed on it. (Focused from a script: at a scaled
        // desktop the driver's pointer misses what the page shows.)
        await app.driver.executeScript("arguments[0].focus()", await find(cell(`Gesamt R2 – ${long[1]}, ${long[0]}`)));
        await app.driver.actions().sendKeys("301", Key.ENTER).perform();
        await app.driver.wait(async () => (await pageSteps(() => app.driver).command("get_participant", { id: app.ids[long[1]] })).score_round2 === 301, WAIT_MS, "not stored");
        await screenshot(app.driver, `score-entry-${width}-${scale}`);
      } finally {
        await app.quit();
      }
    });
  }
});
