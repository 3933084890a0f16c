// The web interface's frame in the real program: the boot on a real database,
// the stored theme and language, the sidebar on deep routes, the collapse and
// the help button, through the real bridge in the real window.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { WAIT_MS, createActiveTournament, origin, pageSteps, screenshot, startApp, succeed, waitForBoot } from "./harness.mjs";

const tournament = {
  name: "3D Waldturnier Musterstadt 2026",
  location: "Musterstadt",
  date: "2026-05-01",
  organizer: "BSV Musterstadt",
  tournament_director: "Anna Berg",
  referee: "Tom Weber",
};

// A full page load at a path: the host answers it with the host page, and the boot runs again.
async function loadAt(driver, path) {
  await driver.get(`${origin}${path}`);
  await waitForBoot(driver);
  await driver.wait(async () => (await driver.findElements(By.css("aside, h1"))).length > 0, WAIT_MS, `no screen at ${path}`);
}

const sidebarState = (driver) =>
  driver.executeScript(`
    const aside = document.querySelector('aside');
    const main = document.querySelector('main');
    return {
      sidebarWidth: aside ? aside.getBoundingClientRect().width : null,
      mainMargin: main ? parseFloat(getComputedStyle(main).marginLeft) : null,
      current: [...document.querySelectorAll('aside [aria-current="page"]')].map((el) => el.textContent),
      labels: [...document.querySelectorAll('aside nav button')].map((el) => el.textContent),
      text: aside ? aside.textContent : '',
      rootClass: document.documentElement.className,
    };`);

// The version line fills in once the platform's answer arrives.
const waitForVersion = (driver) =>
  driver.wait(async () => (await sidebarState(driver)).text.includes("Velmorav1.0.7"), WAIT_MS, "no version line");

async function waitForWidths(driver, width) {
  await driver.wait(
    async () => {
      const state = await sidebarState(driver);
      return state.sidebarWidth === width && state.mainMargin === width;
    },
    WAIT_MS,
    `the sidebar and the main area did not settle at ${width} px`,
  );
}

describe("frame on an empty database", () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(async () => {
    await app?.quit();
  });

  test("the boot hands over to the wizard, full screen without the sidebar", async () => {
    await app.driver.wait(async () => (await app.driver.findElements(By.css("h1, h2, h3"))).length > 0, WAIT_MS);
    const state = await sidebarState(app.driver);
    assert.equal(state.sidebarWidth, null);
    assert.equal(await app.driver.executeScript("return document.body.innerText.includes('Velmora ...')"), false);
    assert.deepEqual(await succeed(app.driver, "get_tournaments"), []);
    await screenshot(app.driver, "frame-wizard");
  });
});

describe("frame with a tournament", () => {
  let app;
  let driver;
  const { find } = pageSteps(() => driver);
  before(async () => {
    app = await startApp();
    driver = app.driver;
    await createActiveTournament(driver, tournament);
  });
  after(async () => {
    await app?.quit();
  });

  test("a stored dark theme and English language apply after a reload, with the entry marked on a deep route", async () => {
    await succeed(driver, "set_setting", { key: "theme", value: "dark" });
    await succeed(driver, "set_setting", { key: "language", value: "en" });
    await loadAt(driver, "/participants?filter=paid");
    const state = await sidebarState(driver);
    assert.equal(state.rootClass, "dark");
    assert.deepEqual(state.current, ["Participants"]);
    assert.deepEqual(state.labels, ["Dashboard", "Tournaments", "Participants", "Zorvik", "Reports", "Settings", "Help"]);
    assert.match(state.text, /Active Tournament3D Waldturnier Musterstadt 2026/);
    await waitForVersion(driver);
    await loadAt(driver, "/tournaments");
    await waitForVersion(driver);
    await screenshot(driver, "frame-dark");
  });

  test("an unknown stored theme is ignored; the dashboard entry owns only its own path", async () => {
    await succeed(driver, "set_setting", { key: "theme", value: "sepia" });
    await succeed(driver, "set_setting", { key: "language", value: "de" });
    await loadAt(driver, "/");
    const state = await sidebarState(driver);
    assert.equal(state.rootClass, "", "no theme class: the light tokens are in force");
    assert.deepEqual(state.current, ["Dashboard"]);

    await succeed(driver, "set_setting", { key: "theme", value: "light" });
    await loadAt(driver, "/tournaments");
    assert.equal((await sidebarState(driver)).rootClass, "light");
    assert.deepEqual((await sidebarState(driver)).current, ["Turniere"]);
    await waitForVersion(driver);
    await screenshot(driver, "frame-light");
  });

  test("the theme toggle cycles light, dark, system and back without storing", async () => {
    // The header belongs to the page, which may still be loading after the sidebar shows.
    const toggle = await find(By.css('[data-testid="theme-toggle"]'));
    const seen = [];
    for (let step = 0; step < 3; step += 1) {
      await toggle.click();
      seen.push(await driver.executeScript("return document.documentElement.className"));
    }
    const systemClass = (await driver.executeScript("return matchMedia('(prefers-color-scheme: dark)').matches"))
      ? "dark"
      : "light";
    assert.deepEqual(seen, ["dark", systemClass, "light"]);
    const settings = await succeed(driver, "get_all_settings");
    assert.equal(settings.theme, "light");
  });

  test("collapsing narrows the sidebar and the main area's margin together", async () => {
    await loadAt(driver, "/tournaments");
    await waitForWidths(driver, 256);
    await driver.findElement(By.css('[data-testid="sidebar-toggle"]')).click();
    await waitForWidths(driver, 64);
    const collapsed = await sidebarState(driver);
    assert.equal(collapsed.text, "", "only icons stay");
    assert.deepEqual(collapsed.labels, ["", "", "", "", "", "", ""]);
    await screenshot(driver, "frame-collapsed");
    await driver.findElement(By.css('[data-testid="sidebar-toggle"]')).click();
    await waitForWidths(driver, 256);
  });

  test("the help button opens the guide once and brings it to the front the second time", async () => {
    await succeed(driver, "set_setting", { key: "language", value: "en" });
    await loadAt(driver, "/");
    const main = await driver.getWindowHandle();
    const helpButton = () => driver.findElement(By.xpath("//aside//button[normalize-space()='Help']"));
    const guideHasFocus = async (guide) => {
      await driver.switchTo().window(guide);
      const focused = await driver.executeScript("return document.hasFocus()");
      await driver.switchTo().window(main);
      return focused;
    };

    await helpButton().click();
    await driver.wait(async () => (await driver.getAllWindowHandles()).length === 2, WAIT_MS, "no guide window");
    assert.deepEqual(await succeed(driver, "plugin:window|get_all_windows"), ["main", "help"]);
    assert.equal(await succeed(driver, "plugin:window|title", { label: "help" }), "User Guide – Velmora");
    const guide = (await driver.getAllWindowHandles()).find((handle) => handle !== main);

    await driver.switchTo().window(guide);
    await driver.wait(
      () => driver.executeScript("return document.readyState === 'complete' && document.body.className === 'lang-en'"),
      WAIT_MS,
      "the guide did not open in English",
    );
    assert.equal(await driver.getCurrentUrl(), `${origin}/help/index.html?lang=en`);
    await screenshot(driver, "frame-help-window");
    await driver.switchTo().window(main);

    await succeed(driver, "plugin:window|set_focus", { label: "main" });
    await driver.wait(async () => !(await guideHasFocus(guide)), WAIT_MS, "the main window did not take the focus");
    await helpButton().click();
    await driver.wait(() => guideHasFocus(guide), WAIT_MS, "the open guide was not brought to the front");
    assert.deepEqual(await succeed(driver, "plugin:window|get_all_windows"), ["main", "help"]);
    assert.equal((await driver.getAllWindowHandles()).length, 2);
  });
});
