// The update card in the real program: the settings page's manual check finds
// a release, and its download goes to the system's browser before the program
// ends. The feed is answered inside the page, in place of the request to the
// maker's host; the browser is a stand-in registered as the desktop's https
// handler, which notes the address it was given.
import assert from "node:assert/strict";
import { mkdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import {
  WAIT_MS,
  byText,
  createActiveTournament,
  demoTournament,
  origin,
  pageSteps,
  processesOf,
  screenshot,
  startApp,
  waitForBoot,
} from "./harness.mjs";

const release = (download_url) => ({ version: "1.0.8", download_url, notes: "Fehlerbehebungen" });
const download = "https://velmora.example.com/releases/velmora/velmora-1.0.8.tar.gz";
// The feed may name a sub-domain of the maker's host; the link opener takes it too.
const mirrored = "https://downloads.velmora.example.com/velmora-1.0.8.tar.gz";

// Desktop folders of the program's own, so only the handler a test registers
// (or none) can take an https address.
async function desktopFolders(folder, { browser }) {
  const data = path.join(folder, "xdg-data");
  const config = path.join(folder, "xdg-config");
  await mkdir(path.join(data, "applications"), { recursive: true });
  await mkdir(config, { recursive: true });
  if (browser) {
    const script = path.join(folder, "browser.sh");
    await writeFile(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${path.join(folder, "opened.txt")}'\n`, { mode: 0o755 });
    await writeFile(
      path.join(data, "applications", "velmora-test-browser.desktop"),
      `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${script} %u\nMimeType=x-scheme-handler/https;\n`,
    );
    await writeFile(
      path.join(config, "mimeapps.list"),
      "[Default Applications]\nx-scheme-handler/https=velmora-test-browser.desktop\n",
    );
  }
  return { XDG_DATA_HOME: data, XDG_CONFIG_HOME: config };
}

const programRunning = async (exe) => (await processesOf(exe)).length > 0;

function updateSteps(currentApp) {
  const driver = () => currentApp().driver;
  const steps = pageSteps(driver);
  const toast = (locator) => steps.findVisible(By.xpath(`//li[@data-sonner-toast]${locator}`));
  const card = By.css('[data-testid="update-card"]');

  // The feed answers with `offered`; every other call reaches the program.
  async function checkWithFeed(offered) {
    await driver().get(`${origin}/settings`);
    await waitForBoot(driver());
    await steps.findVisible(byText("Einstellungen", "h1"));
    await driver().executeScript(
      `const answer = JSON.stringify({ status: 200, ok: true, headers: {}, body: JSON.stringify(arguments[0]) });
       const programFetch = window.fetch.bind(window);
       window.fetch = (input, init) =>
         String(input).endsWith("/" + encodeURIComponent("plugin:http|fetch"))
           ? Promise.resolve(new Response(answer, { status: 200 }))
           : programFetch(input, init);`,
      offered,
    );
    await steps.click(byText("Nach Updates suchen", "button"));
  }
  return { ...steps, toast, card, checkWithFeed };
}

describe("an offered download handed to the browser", () => {
  let app;
  const { findVisible, click, toast, card, checkWithFeed } = updateSteps(() => app);

  before(async () => {
    app = await startApp({ env: (folder) => desktopFolders(folder, { browser: true }) });
    await createActiveTournament(app.driver, demoTournament);
  });
  after(async () => {
    await app?.quit();
  });

  test("an https address on a sub-domain of the maker's host opens in the browser, and then the program ends", async () => {
    await checkWithFeed(release(mirrored));
    await toast(`//*[normalize-space(.)="Update 1.0.8 verfügbar!"]`);
    await findVisible(By.xpath(`//*[@data-testid="update-card"]//*[normalize-space(.)="v1.0.8 – Fehlerbehebungen"]`));
    await screenshot(app.driver, "update-1-card");
    assert.ok(await programRunning(app.exe));

    // The program may end before the driver has answered the click that ends it.
    const clicked = await click(By.xpath(`//*[@data-testid="update-card"]//button[normalize-space(.)="Herunterladen"]`)).then(
      () => null,
      (error) => error,
    );
    const clickAnswer = clicked ? ` (the click answered: ${clicked.name} ${clicked.message})` : "";
    const opened = path.join(app.folder, "opened.txt");
    await app.driver.wait(
      async () => (await readFile(opened, "utf8").catch(() => "")) === `${mirrored}\n`,
      WAIT_MS,
      `the browser was not given the download${clickAnswer}`,
    );
    await app.driver.wait(async () => !(await programRunning(app.exe)), WAIT_MS, `the program did not end${clickAnswer}`);
  });
});

describe("a download that cannot be handed on", () => {
  let app;
  const { find, findVisible, click, toast, card, checkWithFeed } = updateSteps(() => app);

  before(async () => {
    app = await startApp({ env: (folder) => desktopFolders(folder, { browser: false }) });
    await createActiveTournament(app.driver, demoTournament);
  });
  after(async () => {
    await app?.quit();
  });

  test("a plain http address on the maker's host is not offered at all", async () => {
    await checkWithFeed(release("http://velmora.example.com/releases/velmora/velmora-1.0.8.tar.gz"));
    await toast(`//*[normalize-space(.)="Kein Update verfügbar. Du verwendest die aktuelle Version."]`);
    assert.deepEqual(await app.driver.findElements(card), []);
  });

  test("without a browser for https the program stays open and says why", async () => {
    await checkWithFeed(release(download));
    await findVisible(card);
    await click(By.xpath(`//*[@data-testid="update-card"]//button[normalize-space(.)="Herunterladen"]`));
    await toast(`//*[starts-with(normalize-space(.), "Der Download konnte nicht geöffnet werden: ")]`);
    await toast(`//*[normalize-space(.)="${download}"]`);
    await screenshot(app.driver, "update-2-not-handed-on");
    assert.ok(await programRunning(app.exe));
    await find(card);
  });
});
