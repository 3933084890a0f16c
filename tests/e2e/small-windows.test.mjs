// The program in the smallest window it allows (1024 × 768, the sidebar open
// as it starts), with the desktop's text at 200 % and on a screen smaller than
// that window: every sortable head keeps its own cell, page titles stand whole,
// the participant dialog's buttons cover none of its fields, and the window
// never stands larger than the screen.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { WAIT_MS, byText, createActiveTournament, demoTournament, origin, pageSteps, screenshot, startApp, waitForBoot } from "./harness.mjs";

// The heads whose sort button or text runs past their own cell, with how far.
const headOverrunScript = `
  return [...document.querySelectorAll("main thead th")].flatMap((cell) => {
    const content = cell.querySelector("button") ?? cell;
    const [box, own] = [content.getBoundingClientRect(), cell.getBoundingClientRect()];
    const past = Math.max(own.left - box.left, box.right - own.right, content.scrollWidth - content.clientWidth);
    return past > 0.5 ? [cell.textContent + " by " + Math.round(past) + " px"] : [];
  });`;

// Why the control is not where the user can reach it in the window, or null.
const outOfReachScript = `
  const element = arguments[0];
  element.scrollIntoView({ block: "nearest" });
  const box = element.getBoundingClientRect();
  if (box.top < 0 || box.bottom > innerHeight || box.left < 0 || box.right > innerWidth) return "it stands outside the window";
  const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
  return top === element || element.contains(top) ? null : "it is covered by " + (top ? top.outerHTML.slice(0, 100) : "nothing");`;

const pages = ["/", "/tournaments", "/participants", "/scoring", "/reports", "/settings"];

// A virtual screen of the given size of its own, for a program that must fit on it.
async function startScreen(size) {
  const server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", `${size}x24`, "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  const display = await new Promise((resolve, reject) => {
    let said = "";
    server.stdio[3].on("data", (chunk) => {
      said += chunk;
      if (said.includes("\n")) resolve(`:${said.trim()}`);
    });
    server.on("exit", (code) => reject(new Error(`Xvfb ended with code ${code}`)));
  });
  return { display, stop: () => server.kill() };
}

describe("the smallest window, large text and a small screen", () => {
  let app;
  let driver;
  const { find, findVisible, click, dialogClosed, command } = pageSteps(() => driver);

  const start = async (options) => {
    app = await startApp(options);
    driver = app.driver;
    await createActiveTournament(driver, demoTournament, { demo: true });
  };
  const show = async (page, { width, height } = {}) => {
    if (width) {
      await driver.manage().window().setRect({ x: 0, y: 0, width, height });
      await driver.wait(async () => (await driver.manage().window().getRect()).width === width, WAIT_MS, `the window is not ${width} wide`);
    }
    await driver.get(`${origin}${page}`);
    await waitForBoot(driver);
    await findVisible(By.css("main h1"));
    // The sidebar stands open, as the program starts.
    assert.ok(await driver.executeScript("return document.querySelector('aside').getBoundingClientRect().width > 100"));
  };
  // With the text scaled, WebKit's automation aims its pointer as if it were
  // not, so there the steps press a control from the page itself.
  let pressFromPage = false;
  const press = async (locator) => {
    if (pressFromPage) await driver.executeScript("arguments[0].click()", await findVisible(locator));
    else await click(locator);
  };
  const openParticipantDialog = async () => {
    await press(byText("Teilnehmer hinzufügen", "button"));
    await findVisible(By.css("[role=dialog] form[aria-busy=false]"));
  };
  const unreachable = async (locators) => {
    const faults = [];
    for (const locator of locators) {
      const fault = await driver.executeScript(outOfReachScript, await find(locator));
      if (fault) faults.push(`${locator}: ${fault}`);
    }
    return faults;
  };
  const dialogControls = [
    By.id("first_name"),
    By.id("last_name"),
    byText("Abbrechen", "*[@role='dialog']//button"),
    byText("Speichern & Neu", "*[@role='dialog']//button"),
    byText("Speichern", "*[@role='dialog']//button"),
  ];
  const quit = async () => {
    await app?.quit();
    app = undefined;
  };
  after(quit);

  describe("at 1024 × 768", () => {
    before(() => start());
    after(quit);

    test("every sortable head of the participants table stays inside its own cell", async () => {
      for (const language of ["de", "en"]) {
        await command("set_setting", { key: "language", value: language });
        await show("/participants", { width: 1024, height: 768 });
        await findVisible(By.css("main tbody tr.cursor-pointer"));
        await screenshot(driver, `small-participants-1024-${language}`);
        assert.deepEqual(await driver.executeScript(headOverrunScript), [], language);
      }
    });
  });

  describe("with the desktop's text at 200 %", () => {
    before(async () => {
      await start({ env: async () => ({ GDK_DPI_SCALE: "2" }) });
      pressFromPage = true;
    });
    after(async () => {
      pressFromPage = false;
      await quit();
    });

    test("every page title stands whole, and the participant dialog's buttons cover none of its fields", async () => {
      for (const size of [{ width: 1024, height: 768 }, { width: 1366, height: 768 }, { width: 1920, height: 1080 }]) {
        const cut = [];
        for (const page of pages) {
          await show(page, size);
          const title = await find(By.css("main h1"));
          const fits = await driver.executeScript(
            "const h = arguments[0]; return h.scrollWidth <= h.clientWidth && h.getBoundingClientRect().right <= h.closest('header').getBoundingClientRect().right + 0.5",
            title,
          );
          if (!fits) cut.push(`${page}: "${await title.getText()}"`);
          if (page === "/") await screenshot(driver, `small-dashboard-200-${size.width}`);
        }
        assert.deepEqual(cut, [], `${size.width} × ${size.height}`);

        await show("/participants", size);
        await openParticipantDialog();
        await screenshot(driver, `small-participant-dialog-200-${size.width}`);
        assert.deepEqual(await unreachable(dialogControls), [], `${size.width} × ${size.height}`);
        await press(byText("Abbrechen", "*[@role='dialog']//button"));
        await dialogClosed();
      }
    });
  });

  describe("on a 1280 × 720 screen", () => {
    let screen;
    before(async () => {
      screen = await startScreen("1280x720");
      await start({ env: async () => ({ DISPLAY: screen.display }) });
    });
    after(async () => {
      await quit();
      screen?.stop();
    });

    test("the window stands within the screen, with the sidebar's toggle and the dialog's buttons in reach", async () => {
      await driver.get(`${origin}/participants`);
      await waitForBoot(driver);
      const { height } = await driver.manage().window().getRect();
      assert.ok(height <= 720, `the window is ${height} high`);
      assert.ok(await driver.executeScript("return innerHeight <= 720"), "the page is taller than the screen");
      assert.deepEqual(await unreachable([By.css("[data-testid=sidebar-toggle]")]), []);
      await openParticipantDialog();
      await screenshot(driver, "small-screen-1280x720-participant-dialog");
      assert.deepEqual(await unreachable(dialogControls), []);
    });
  });
});
