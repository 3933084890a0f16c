// The user guide as the program serves it: through its own scheme, under the
// content security policy whose style nonce is the only thing that lets the
// guide's inline style sheet apply.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { origin, screenshot, startApp } from "./harness.mjs";

const guide = `${origin}/help/index.html`;

// What the page shows at a moment: the language class, the top bar's texts
// and which language blocks are on screen.
const readState = (driver) =>
  driver.executeScript(`
    const shown = (lang) => [...document.querySelectorAll('[data-lang="' + lang + '"]')]
      .filter((el) => getComputedStyle(el).display !== 'none').length;
    return {
      bodyClass: document.body.className,
      button: document.getElementById('langBtn').textContent,
      topTitle: document.getElementById('topTitle').textContent,
      documentTitle: document.title,
      htmlLang: document.documentElement.lang,
      shownDe: shown('de'),
      shownEn: shown('en'),
      blocksDe: document.querySelectorAll('[data-lang="de"]').length,
      blocksEn: document.querySelectorAll('[data-lang="en"]').length,
      address: location.href,
    };`);

describe("user guide", () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(async () => {
    await app?.quit();
  });

  test("the query chooses the language; other values show only the top bar", async () => {
    const cases = [
      { query: "", bodyClass: "lang-de", button: "EN", topTitle: "Anleitung", htmlLang: "de", shows: "de" },
      { query: "?lang=", bodyClass: "lang-de", button: "EN", topTitle: "Anleitung", htmlLang: "de", shows: "de" },
      { query: "?lang=de", bodyClass: "lang-de", button: "EN", topTitle: "Anleitung", htmlLang: "de", shows: "de" },
      { query: "?lang=en", bodyClass: "lang-en", button: "DE", topTitle: "User Guide", htmlLang: "en", shows: "en" },
      { query: "?lang=fr", bodyClass: "lang-fr", button: "DE", topTitle: "User Guide", htmlLang: "en", shows: "none" },
    ];
    for (const expected of cases) {
      await app.driver.get(guide + expected.query);
      const state = await readState(app.driver);
      const label = `query "${expected.query}"`;
      assert.equal(state.bodyClass, expected.bodyClass, label);
      assert.equal(state.button, expected.button, label);
      assert.equal(state.topTitle, expected.topTitle, label);
      assert.equal(state.documentTitle, "Anleitung – Velmora", label);
      assert.equal(state.htmlLang, expected.htmlLang, label);
      assert.equal(state.shownDe, expected.shows === "de" ? state.blocksDe : 0, label);
      assert.equal(state.shownEn, expected.shows === "en" ? state.blocksEn : 0, label);
    }
  });

  test("the button switches every block at once, and a reload returns to the query", async () => {
    await app.driver.get(`${guide}?lang=fr`);
    const button = await app.driver.findElement(By.id("langBtn"));
    await button.click();
    let state = await readState(app.driver);
    assert.equal(state.bodyClass, "lang-de");
    assert.equal(state.shownDe, state.blocksDe);
    assert.equal(state.shownEn, 0);

    await app.driver.get(`${guide}?lang=en`);
    await app.driver.findElement(By.id("langBtn")).click();
    state = await readState(app.driver);
    assert.deepEqual(
      [state.bodyClass, state.button, state.topTitle, state.shownDe, state.shownEn],
      ["lang-de", "EN", "Anleitung", state.blocksDe, 0],
    );
    assert.equal(state.address, `${guide}?lang=en`, "the switch leaves the address alone");
    await screenshot(app.driver, "help-de");

    await app.driver.findElement(By.id("langBtn")).click();
    state = await readState(app.driver);
    assert.deepEqual([state.bodyClass, state.button, state.topTitle], ["lang-en", "DE", "User Guide"]);

    await app.driver.navigate().refresh();
    await app.driver.findElement(By.id("langBtn")).click();
    await app.driver.navigate().refresh();
    state = await readState(app.driver);
    assert.equal(state.bodyClass, "lang-en");
  });

  test("both languages have the same 15 chapters, listed by their contents", async () => {
    await app.driver.get(guide);
    const outline = await app.driver.executeScript(`
      const of = (lang) => ({
        toc: [...document.querySelectorAll('.toc[data-lang="' + lang + '"] a')]
          .map((a) => ({ href: a.getAttribute('href'), text: a.textContent })),
        chapters: [...document.querySelectorAll('.chapter[data-lang="' + lang + '"]')]
          .map((c) => ({ id: c.id, heading: c.querySelector('h2').textContent })),
      });
      return { de: of('de'), en: of('en') };`);
    for (const lang of ["de", "en"]) {
      const { toc, chapters } = outline[lang];
      assert.equal(chapters.length, 15, lang);
      assert.deepEqual(
        toc.map((link) => link.href),
        chapters.map((chapter) => `#${chapter.id}`),
        `${lang}: the contents link to the chapters of their own language, in order`,
      );
      chapters.forEach((chapter, index) =>
        assert.equal(chapter.heading, `${index + 1}. ${toc[index].text}`, `${lang} chapter ${chapter.id}`),
      );
    }
    assert.ok(outline.en.chapters.every((chapter) => chapter.id.startsWith("en-")));
  });

  test("a contents link brings its chapter to the top, clear of the sticky bar", async () => {
    await app.driver.get(`${guide}?lang=en`);
    await app.driver.findElement(By.css('.toc[data-lang="en"] a[href="#en-scoring"]')).click();
    const place = await app.driver.executeScript(`
      const bar = document.querySelector('.topbar').getBoundingClientRect();
      return {
        hash: location.hash,
        scrolled: window.scrollY,
        top: document.getElementById('en-scoring').getBoundingClientRect().top,
        barTop: bar.top,
        barBottom: bar.bottom,
      };`);
    assert.equal(place.hash, "#en-scoring");
    assert.ok(place.scrolled > 0, "the page scrolled");
    assert.equal(place.barTop, 0, "the top bar stays at the top");
    assert.ok(
      place.top >= place.barBottom && place.top < place.barBottom + 40,
      `the chapter starts just below the bar (chapter ${place.top}, bar ${place.barBottom})`,
    );
  });

  test("the inline style sheet applies under the policy's nonce", async () => {
    await app.driver.get(`${guide}?lang=en`);
    const looks = await app.driver.executeScript(`
      const style = (selector) => getComputedStyle(document.querySelector(selector));
      return {
        nonce: document.querySelector('style').nonce,
        bar: [style('.topbar').backgroundColor, style('.topbar').position, style('.topbar').zIndex],
        container: style('.container').maxWidth,
        heading: [style('.page-title').fontSize, style('.page-title').color],
        chapter: [style('.chapter[data-lang="en"]').backgroundColor, style('.chapter[data-lang="en"]').borderRadius],
        tableHead: style('.chapter[data-lang="en"] th').borderBottom,
        kbd: style('kbd').boxShadow,
      };`);
    assert.match(looks.nonce, /^\d+$/, "the served page carries a numeric style nonce");
    assert.deepEqual(looks.bar, ["rgb(26, 92, 46)", "sticky", "100"]);
    assert.equal(looks.container, "860px");
    assert.deepEqual(looks.heading, ["28px", "rgb(26, 92, 46)"]);
    assert.deepEqual(looks.chapter, ["rgb(255, 255, 255)", "10px"]);
    assert.match(looks.tableHead, /2px solid rgb\(26, 92, 46\)/);
    assert.match(looks.kbd, /rgb\(187, 187, 187\) 0px 1px 0px/);
    await screenshot(app.driver, "help-en");
  });
});
