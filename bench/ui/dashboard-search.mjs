// The dashboard opened from the sidebar and a participant checked in and out
// in the dialog opened from its list (the session's first opening of the
// dialog), the dialog opened again and saved, then the header search's first focus
// (until its participants are read) and first letter (until its results are
// drawn): each the time to the frame that shows it and the longest time the
// page drew no frame from the event until it was quiet again.
import { frameGaps, longestGapIn, timeEvent, waitForQuiet, watchFrameGaps } from "./page-probe.mjs";
import { By, Key } from "./webdriver.mjs";

const searchBox = "input[name=zorvik-search]";
const checkInSwitch = "[role=dialog] #checked_in";
const formReady = { present: [["[role=dialog] form[aria-busy=false]"]] };

async function withGaps(driver, timed, quietAfterMs = 0) {
  await watchFrameGaps(driver);
  const since = Date.now();
  const ms = await timed();
  await waitForQuiet(driver, quietAfterMs);
  return { ms, blockMs: longestGapIn(await frameGaps(driver), since) };
}

// The time from the press on the box to the end of the search's read, which
// the box shows as aria-busy going back to false. A program whose box does not
// show it gives no time, and the gaps are taken over the next five seconds.
const readAfterPress = async (driver, press) => {
  const shown = await driver.executeScript(`return document.querySelector(arguments[0]).hasAttribute("aria-busy")`, searchBox);
  return withGaps(
    driver,
    async () => {
      await driver.executeScript(
        `const box = document.querySelector(arguments[0]);
         const watch = (window.__uiBenchRead = { start: null, end: null });
         box.addEventListener("mousedown", () => (watch.start = performance.now()), { capture: true, once: true });
         new MutationObserver((_, observer) => {
           if (watch.start === null || box.getAttribute("aria-busy") !== "false") return;
           watch.end = performance.now();
           observer.disconnect();
         }).observe(box, { attributes: true, attributeFilter: ["aria-busy"] });`,
        searchBox,
      );
      await press();
      if (!shown) return null;
      return driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         const watch = window.__uiBenchRead;
         const wait = () => (watch.end !== null ? done(watch.end - watch.start) : setTimeout(wait, 20));
         wait();`,
      );
    },
    shown ? 0 : 5000,
  );
};

// `goTo(page)` clicks the sidebar's button of a page; the dashboard shows `all` participants in its badge.
export async function timeDashboardAndSearch(driver, { all, rounds, goTo, letter }) {
  const result = { dashboardOpen: [], checkIn: [] };
  const drawn = { present: [["main [data-slot=badge]", `${all} Einträge`], ["main li button"]] };
  for (let round = 0; round < rounds; round += 1) {
    await goTo("tournaments");
    await waitForQuiet(driver);
    result.dashboardOpen.push(await withGaps(driver, () => timeEvent(driver, "mousedown", drawn, () => goTo("dashboard"))));
  }

  // The session's first opening of the participant dialog, the first check-in of the morning.
  const openDialog = () =>
    withGaps(driver, () => timeEvent(driver, "mousedown", formReady, async () => (await driver.findElement(By.css("main li button"))).click()));
  result.dialogFirstOpen = await openDialog();
  for (let round = 0; round < rounds; round += 1) {
    // In, then out, then in again: each switch is answered with the participant read again.
    const state = round % 2 === 0 ? "checked" : "unchecked";
    const shown = { present: [[`${checkInSwitch}[data-state=${state}]:not([disabled])`]] };
    result.checkIn.push(
      await withGaps(driver, () =>
        timeEvent(driver, "mousedown", shown, async () => (await driver.findElement(By.css(checkInSwitch))).click()),
      ),
    );
  }
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  await waitForQuiet(driver);

  // Later openings, each closed by its Save, as at the desk.
  result.dialogOpen = [];
  result.dialogSave = [];
  for (let round = 0; round < rounds; round += 1) {
    result.dialogOpen.push(await openDialog());
    result.dialogSave.push(
      await withGaps(driver, () =>
        timeEvent(driver, "mousedown", { absent: [["[role=dialog]"]] }, async () =>
          (await driver.findElement(By.css("[role=dialog] button[type=submit]"))).click(),
        ),
      ),
    );
  }

  result.searchFocus = await readAfterPress(driver, async () => (await driver.findElement(By.css(searchBox))).click());
  result.searchLetter = await withGaps(driver, () =>
    timeEvent(driver, "keydown", { present: [["#search-results [role=option]"]] }, () =>
      driver.actions().sendKeys(letter).perform(),
    ),
  );
  await driver.actions().sendKeys(Key.BACK_SPACE).perform();
  return result;
}
