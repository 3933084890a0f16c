// The pages at the window sizes organisers have, from the window's smallest
// (1024 × 768) to 1920 × 1080, in both languages and themes, with long names,
// clubs and class names: every column of the score grid and of the report
// tables shows without scrolling sideways, the participant dialog keeps its
// buttons in view, badges show whole where there is room, and the country
// row's placeholder is not cut off.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { WAIT_MS, byText, createActiveTournament, demoTournament, gridColumnsSetScript, origin, pageSteps, screenshot, startApp, waitForBoot, wordBreaksScript } from "./harness.mjs";

// Nothing in the element's box runs past its right edge, and it does not scroll sideways.
const overrunScript = `
  const box = arguments[0];
  const right = box.getBoundingClientRect().right + 0.5;
  if (box.scrollWidth > box.clientWidth) return "it scrolls sideways by " + (box.scrollWidth - box.clientWidth) + " px";
  const out = [...box.querySelectorAll("th")].filter((cell) => cell.getBoundingClientRect().right > right);
  return out.length ? "columns past its edge: " + out.map((cell) => cell.textContent).join(", ") : null;`;

describe("pages at the window sizes organisers have", () => {
  let app;
  let driver;
  let tournamentId;
  const { click, findVisible, dialogClosed, command, settled } = pageSteps(() => driver);

  // Reloads the page in the given size, language and theme; the sidebar open or closed.
  async function show(page, { width, height, language = "de", theme = "light", collapsed = false }) {
    await command("set_setting", { key: "language", value: language });
    await command("set_setting", { key: "theme", value: theme });
    await driver.manage().window().setRect({ x: 0, y: 0, width, height });
    await driver.wait(() => driver.executeScript("return innerWidth === arguments[0]", width), WAIT_MS, `the window is not ${width} wide`);
    await driver.get(`${origin}${page}`);
    await waitForBoot(driver);
    const closed = () => driver.executeScript("return document.querySelector('aside').getBoundingClientRect().width < 100");
    await findVisible(By.css("aside"));
    if ((await closed()) !== collapsed) await click(By.css("[data-testid=sidebar-toggle]"));
    // The main area follows the sidebar's width with a transition.
    await driver.wait(
      () => driver.executeScript("const main = document.querySelector('main'); return main.getBoundingClientRect().left === document.querySelector('aside').getBoundingClientRect().width"),
      WAIT_MS,
      "the main area did not settle beside the sidebar",
    );
    // The main area is beside the sidebar at every moment of its transition, so the widths are final only once it ends.
    await settled();
  }

  const overrun = (element) => driver.executeScript(overrunScript, element);

  before(async () => {
    app = await startApp();
    driver = app.driver;
    tournamentId = await createActiveTournament(driver, demoTournament, { demo: true });
    const primitive = await command("create_bow_class", { tournamentId, data: { name: "Primitivbogen", sort_order: 9 } });
    const seniors = (await command("get_age_classes", { tournamentId }))[0];
    const long = await command("create_participant", {
      tournamentId,
      data: {
        first_name: "Maximiliane-Johanna Friederike",
        last_name: "Lüdenscheidt-Waldenburg",
        club: "SCHÜTZENGILDE HOHENSTEIN-ERNSTTHAL BOGENSPORTVEREINIGUNG 1848",
        bow_class_id: primitive.id,
        age_class_id: seniors.id,
        gender: "female",
        has_license: true,
        is_guest: true,
        is_active: false,
        is_paid: true,
      },
    });
    await command("check_in_participant", { id: long.id });
    await command("create_participant", {
      tournamentId,
      data: { first_name: "Paul", last_name: "Aigner", club: "Traditionelle Bogner Süd", gender: "male", has_license: true, is_guest: false, is_active: true, is_paid: true },
    });
    await command("update_score", { id: long.id, count20sR1: 9999, count18sR1: 9999, count20sR2: 9999, count18sR2: 9999, scoreRound1: 99999, scoreRound2: 99999 });
  });
  after(async () => {
    await app?.quit();
  });

  test("every column of the score grid shows at 1280, and at 1024 with the sidebar closed", async () => {
    // From 1280 on, a club's words as long as "Traditionelle" stay whole.
    for (const size of [
      { width: 1280, height: 800, wholeWords: true },
      { width: 1024, height: 768, collapsed: true, language: "en", theme: "dark", wholeWords: false },
      { width: 1920, height: 1080, theme: "dark", wholeWords: true },
    ]) {
      await show("/scoring", size);
      const grid = await findVisible(By.xpath("//main//table/.."));
      await findVisible(By.xpath("//main//td[starts-with(normalize-space(.), 'Lüdenscheidt-Waldenburg')]"));
      // The grid sets its columns for its box once the box has its width, a drawing after the main area settles.
      await driver.wait(() => driver.executeScript(gridColumnsSetScript, grid), WAIT_MS, `${size.width}: the grid's columns were not made for its box`);
      assert.equal(await overrun(grid), null, `${size.width}: ${await overrun(grid)}`);
      const club = await findVisible(By.xpath("//main//td[normalize-space(.)='Traditionelle Bogner Süd']"));
      if (size.wholeWords) assert.deepEqual(await driver.executeScript(wordBreaksScript, club), [], `${size.width}: the club breaks inside a word`);
      await screenshot(driver, `window-scoring-${size.width}-${size.language ?? "de"}-${size.theme ?? "light"}`);
    }
    // At 1920 the class badge shows whole.
    const badge = await findVisible(byText("Primitivbogen", "main//*[@data-slot='badge']"));
    assert.ok(await driver.executeScript("return arguments[0].scrollWidth <= arguments[0].clientWidth", badge), "the badge is cut");
  });

  test("every column of the report tables shows at 1024, with one set of column widths for all groups", async () => {
    for (const size of [
      { width: 1024, height: 768 },
      { width: 1280, height: 800, language: "en", theme: "dark" },
    ]) {
      await show("/reports", size);
      await findVisible(By.css("[data-testid=report-group]"));
      const tables = await driver.findElements(By.xpath("//*[@data-testid='report-group']//table/.."));
      for (const table of tables) assert.equal(await overrun(table), null);
      const columnLefts = await driver.executeScript(
        "return [...document.querySelectorAll('[data-testid=report-group] thead tr')].map((row) => [...row.children].map((cell) => Math.round(cell.getBoundingClientRect().left)).join())",
      );
      assert.equal(new Set(columnLefts).size, 1, `column positions differ between groups: ${[...new Set(columnLefts)].join(" / ")}`);
      await screenshot(driver, `window-reports-${size.width}-${size.language ?? "de"}-${size.theme ?? "light"}`);
    }
  });

  test("the participant dialog keeps its buttons in view at 1280 × 800", async () => {
    await show("/participants", { width: 1280, height: 800 });
    await click(byText("Teilnehmer hinzufügen", "button"));
    await findVisible(By.css("[role=dialog] form[aria-busy=false]"));
    for (const label of ["Abbrechen", "Speichern & Neu", "Speichern"]) {
      const inView = await driver.executeScript(
        `const button = [...document.querySelectorAll("[role=dialog] button")].find((b) => b.textContent.trim() === arguments[0]);
         const box = button.getBoundingClientRect();
         return box.bottom <= innerHeight && document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2) === button;`,
        label,
      );
      assert.ok(inView, `${label} is not in view`);
    }
    await screenshot(driver, "window-participant-dialog-1280x800");
    await click(byText("Abbrechen", "button"));
    await dialogClosed();
  });

  test("the status badges of the participants table stand on one line at 1920", async () => {
    await show("/participants", { width: 1920, height: 1080 });
    const row = await findVisible(By.xpath("//main//tr[td[starts-with(normalize-space(.), 'Lüdenscheidt-Waldenburg')]]"));
    const tops = await driver.executeScript(
      "return [...new Set([...arguments[0].querySelectorAll('td:nth-last-child(2) [data-slot=badge]')].map((badge) => Math.round(badge.getBoundingClientRect().top)))]",
      row,
    );
    await screenshot(driver, "window-participants-1920");
    assert.equal(tops.length, 1, `the badges stand on ${tops.length} lines: ${tops}`);
  });

  test("the country row's placeholder shows whole", async () => {
    for (const language of ["de", "en"]) {
      await show("/tournaments", { width: 1280, height: 800, language });
      await click(byText(language === "de" ? "Hinzufügen" : "Add", "button"));
      const field = await findVisible(By.css(`input[placeholder=${language === "de" ? "Abkürzung" : "Abbreviation"}]`));
      const fits = await driver.executeScript(
        `const input = arguments[0];
         const style = getComputedStyle(input);
         const context = document.createElement("canvas").getContext("2d");
         context.font = style.font;
         const room = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
         return context.measureText(input.placeholder).width <= room;`,
        field,
      );
      assert.ok(fits, `the placeholder is cut off (${language})`);
      await screenshot(driver, `window-country-row-${language}`);
    }
  });
});
