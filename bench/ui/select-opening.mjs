#!/usr/bin/env node
// The participant dialog's country select with 250 countries: click on its
// trigger to the frame after its search field took the focus, 21 openings, the
// first apart. Run by hand, after a build, under a virtual display:
//
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x900x24" node bench/ui/select-opening.mjs
//
// Prints the first opening and the median, least and most of the others in ms.
import { byText, createActiveTournament, demoTournament, origin, pageSteps, startApp, waitForBoot } from "../../tests/e2e/harness.mjs";
import { By } from "./webdriver.mjs";
const app = await startApp();
const driver = app.driver;
const { findVisible, click, command } = pageSteps(() => driver);
try {
  const tournamentId = await createActiveTournament(driver, demoTournament);
  for (let index = 0; index < 250; index += 1) await command("create_country", { tournamentId, data: { name: `Land ${String(index).padStart(3, "0")}`, abbreviation: `L${index}` } });
  await driver.get(`${origin}/participants`);
  await waitForBoot(driver);
  await click(byText("Teilnehmer hinzufügen", "button"));
  await findVisible(By.css("[role=dialog] form[aria-busy=false]"));
  const times = await driver.executeAsyncScript(`
    const done = arguments[0];
    const trigger = document.getElementById("country_id");
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
    const times = [];
    (async () => {
      for (let round = 0; round < 21; round += 1) {
        await new Promise((resolve) => setTimeout(resolve, 150));
        const start = performance.now();
        trigger.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true }));
        trigger.click();
        while (document.activeElement?.placeholder !== "Land") await frame();
        await frame();
        times.push(performance.now() - start);
        document.activeElement.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
        while (document.querySelector("[data-radix-popper-content-wrapper]")) await frame();
      }
      done(times);
    })();`);
  const later = times.slice(1).sort((a, b) => a - b);
  console.log(JSON.stringify({ first: Math.round(times[0]), median: Math.round(later[10]), min: Math.round(later[0]), max: Math.round(later.at(-1)) }));
} finally {
  await app.quit();
}
