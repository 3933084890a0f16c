// The reports page on the real program with the demo tournament: the three
// reports, the charts and certificate list, the flags switch, and the result
// list PDF written through the real save dialog and file service.
import assert from "node:assert/strict";
import { copyFile, readFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { By, Key } from "selenium-webdriver";
import {
  WAIT_MS,
  byText,
  createActiveTournament,
  demoTournament,
  hasProgram,
  origin,
  pageSteps,
  retrying,
  run,
  screenshot,
  screenshotDir,
  startApp,
  waitForBoot,
} from "./harness.mjs";
import { acceptProposedFile, canAnswerDialogs } from "./native-dialogs.mjs";
import { overlappingLines, pdfFonts, pdfTextLines } from "./pdf-layout.mjs";

describe("reports of the demo tournament", () => {
  let app;
  let driver;
  let tournamentId;

  const { find, findVisible, click, settled, keepToasts, toastKept, command } = pageSteps(() => driver);
  const count = async (css) => (await driver.findElements(By.css(css))).length;
  const formatTitle = (group) => [group.bow_class, group.age_class, group.gender].filter(Boolean).join(" / ");

  // The entry rows each group table has drawn, in page order.
  const rowsPerGroup = () =>
    driver.executeScript(
      "return [...document.querySelectorAll('[data-testid=report-group]')].map((g) => g.querySelectorAll('tbody tr:not([aria-hidden])').length)",
    );
  // The groups drawn on the screen, by their place in the report, with their rows drawn.
  const drawnGroups = () =>
    driver.executeScript(
      "return [...document.querySelectorAll('[data-testid=report-group]')].map((g) => ({ group: Number(g.dataset.group), rows: g.querySelectorAll('tbody tr').length }))",
    );
  // From the page's top, the groups in view follow each other from the first one.
  const drawnFromTheTop = async () => {
    const drawn = await drawnGroups();
    return drawn.length > 0 && drawn.every(({ group }, index) => group === index);
  };
  const entriesPerGroup = (report) => report.groups.map((group) => group.entries.length);

  before(async () => {
    app = await startApp();
    driver = app.driver;
    tournamentId = await createActiveTournament(driver, demoTournament, { demo: true });
    // The demo countries come without flags; the flags switch needs some.
    for (const country of await command("get_countries", { tournamentId })) {
      const flag_code = country.abbreviation.toLowerCase();
      await command("update_country", { id: country.id, data: { name: country.name, abbreviation: country.abbreviation, flag_code } });
    }
    await driver.get(`${origin}/reports`);
    await waitForBoot(driver);
  });
  after(async () => {
    await app?.quit();
  });

  test("the page opens on the overall report, its groups in order", async () => {
    await findVisible(byText("3D Waldturnier 2026", "h2"));
    const report = await command("generate_report", { tournamentId, reportType: "overall" });
    assert.ok(report.groups.length > 1, "the demo data should give several groups");
    await driver.wait(drawnFromTheTop, WAIT_MS, "the first groups are not drawn");
    await findVisible(byText(formatTitle(report.groups[0])));
    await findVisible(byText(`${report.total_participants} Einträge`));
    // Each group drawn is one print-group block of its card and table: its title, heads and rows.
    const blocks = await driver.executeScript(`
      return [...document.querySelectorAll(".print-group")].map((block) => ({
        group: Number(block.dataset.group),
        title: block.querySelector(".text-lg")?.textContent,
        heads: block.querySelectorAll("thead th").length,
        rows: block.querySelectorAll("tbody tr").length,
      }));`);
    assert.ok(blocks.length > 0);
    for (const block of blocks) {
      assert.deepEqual({ ...block, rows: block.rows > 0 }, { group: block.group, title: formatTitle(report.groups[block.group]), heads: 10, rows: true });
    }
    await screenshot(driver, "reports-1-overall");
  });

  test("a group of 600 draws the rows in view; scrolling down draws its last rows", async () => {
    const participants = Array.from({ length: 600 }, (_, index) => ({
      first_name: "Maximiliane-Johanna",
      last_name: `Weitblick${index + 1}`,
      club: "SCHÜTZENGILDE HOHENSTEIN-ERNSTTHAL BOGENSPORT",
      has_license: true,
      is_guest: false,
      is_active: true,
      is_paid: true,
      score_total: 600 - index,
    }));
    await command("import_participants", { tournamentId, participants });
    await click(byText("Gesamtauswertung", "button"));
    const report = await command("generate_report", { tournamentId, reportType: "overall" });
    await findVisible(byText(`${report.total_participants} Einträge`, "main//*[@data-slot='badge']"));
    const big = report.groups.findIndex((group) => group.entries.length === 600);
    // Down to the long group, whose rows then fill the window.
    await driver.wait(
      retrying(async () => {
        await driver.executeScript("window.scrollBy(0, innerHeight)");
        return (await drawnGroups()).some(({ group, rows }) => group === big && rows > 20);
      }),
      WAIT_MS,
      "the long group is not drawn",
    );
    const drawn = (await drawnGroups()).reduce((total, { rows }) => total + rows, 0);
    assert.ok(drawn < 100, `rows drawn: ${drawn}`);

    // As a user would: to the end of the page, and again while the rows drawn there
    // turn out taller or shorter than the page had reckoned.
    const lastRow = report.groups.at(-1).entries.at(-1);
    // The rows are replaced as they scroll by, so a lookup may meet one going away.
    await driver.wait(
      retrying(async () => {
        await driver.executeScript("window.scrollTo(0, document.body.scrollHeight)");
        return (await driver.findElements(byText(lastRow.last_name, "td"))).length === 1;
      }),
      WAIT_MS,
      "the last row is not drawn at the end of the page",
    );
    if (big === report.groups.length - 1) assert.equal(lastRow.last_name, "Weitblick600");
    await screenshot(driver, "reports-1-scrolled-to-end");
    await driver.executeScript("window.scrollTo(0, 0)");
  });

  test("the winners report keeps three per group at most; guests show their own list", async () => {
    await click(byText("Siegerauswertung", "button"));
    await findVisible(byText("Siegerauswertung", "button[@role='tab']"));
    const winners = await command("generate_report", { tournamentId, reportType: "winners" });
    await driver.wait(async () => (await count("[data-testid=report-group] tbody tr")) <= 3 * winners.groups.length, WAIT_MS);
    await driver.wait(drawnFromTheTop, WAIT_MS, "the first groups are not drawn");
    const rows = await rowsPerGroup();
    assert.ok(rows.every((n) => n <= 3), `rows per group: ${rows}`);
    await screenshot(driver, "reports-2-winners");

    await click(byText("Gast-Auswertung", "button"));
    await findVisible(byText("Gast-Auswertung", "button[@role='tab']"));
    await screenshot(driver, "reports-3-guests");
    await click(byText("Gesamtauswertung", "button"));
    await findVisible(byText("Gesamtauswertung", "button[@role='tab']"));
  });

  test("flags show in the result tables when switched on", async () => {
    assert.equal(await count("[data-testid=report-group] img"), 0);
    await click(By.id("show-flags"));
    await driver.wait(async () => (await count("[data-testid=report-group] img")) > 0, WAIT_MS, "no flag shown");
    await screenshot(driver, "reports-4-flags");
  });

  test("the charts tab draws bars and slices for the groups, every bar of the first with its value", async () => {
    // A group averaging 0 and one averaging the axis' end (600, like the long group's best).
    for (const [name, score_total] of [["Nullbogen", 0], ["Vollbogen", 600]]) {
      const bowClass = await command("create_bow_class", { tournamentId, data: { name, sort_order: 90 } });
      const participant = { first_name: "Rand", last_name: name, club: "BSV Rand", bow_class_id: bowClass.id, has_license: true, is_guest: false, is_active: true, is_paid: true, score_total };
      await command("import_participants", { tournamentId, participants: [participant] });
    }
    await click(byText("Gesamtauswertung", "button"));
    const report = await command("generate_report", { tournamentId, reportType: "overall" });
    await findVisible(byText(`${report.total_participants} Einträge`, "main//*[@data-slot='badge']"));
    await click(byText("Charts", "button"));
    const comparison = "[role=group][aria-label=Klassenvergleich]";
    await driver.wait(
      async () => (await count(`${comparison} [data-testid=chart-bar-value]`)) === report.groups.length,
      WAIT_MS,
      "not every bar has its value",
    );
    const values = await driver.executeScript(`
      const chart = document.querySelector(arguments[0]);
      const box = chart.getBoundingClientRect();
      return [...chart.querySelectorAll("[data-testid=chart-bar-value]")].map((label) => {
        const drawn = label.getBoundingClientRect();
        return { text: label.textContent, inside: drawn.width > 0 && drawn.left >= box.left && drawn.right <= box.right };
      });`, comparison);
    const averages = report.groups.map((group) => Math.round(group.entries.reduce((sum, entry) => sum + entry.score_total, 0) / group.entries.length));
    assert.deepEqual(values.map((value) => value.text), averages.map(String));
    assert.ok(averages.includes(0) && averages.includes(600));
    assert.deepEqual(values.filter((value) => !value.inside), []);
    await driver.wait(async () => (await count("[data-testid=chart-slice]")) > 0, WAIT_MS, "no slices drawn");
    await driver.wait(async () => (await count("[role=group][aria-label=Punkteverteilung] [data-testid=chart-bar]")) > 0, WAIT_MS, "no columns drawn");
    assert.ok(
      await driver.executeScript(`return document.querySelector(arguments[0] + " [data-testid=chart-bar]").getBoundingClientRect().width > 0`, comparison),
      "the bars have no width",
    );
    await sleep(2_000);
    await screenshot(driver, "reports-5-charts");
    await driver.executeScript("document.querySelector('[role=group][aria-label=Teilnahme-Statistik]').scrollIntoView({ block: 'center' })");
    await sleep(500);
    await screenshot(driver, "reports-5-charts-lower");
    // Light, dark, system, light: the charts take the dark theme's colours.
    await click(By.css("[data-testid=theme-toggle]"));
    await sleep(300);
    await screenshot(driver, "reports-5-charts-dark");
    // The class comparison's tooltip writes its value in the popover's text colour.
    await driver.executeScript("window.scrollTo(0, 0)");
    const firstBar = await find(By.css(`${comparison} [data-testid=chart-bar]`));
    await driver.actions().move({ origin: firstBar }).perform();
    const tooltipItem = await findVisible(By.css("[data-testid=chart-tooltip-line]"));
    const [itemColour, popoverText] = await driver.executeScript(
      `const probe = document.createElement("span");
       probe.style.color = "var(--color-popover-foreground)";
       document.body.append(probe);
       const colours = [getComputedStyle(arguments[0]).color, getComputedStyle(probe).color];
       probe.remove();
       return colours;`,
      tooltipItem,
    );
    assert.equal(itemColour, popoverText);
    await screenshot(driver, "reports-5-charts-dark-tooltip");
    await click(By.css("[data-testid=theme-toggle]"));
    await click(By.css("[data-testid=theme-toggle]"));
    await driver.executeScript("window.scrollTo(0, 0)");
  });

  test("from the keyboard the class comparison's tooltip goes from group to group and stays in view", async () => {
    const report = await command("generate_report", { tournamentId, reportType: "overall" });
    const steps = Math.min(report.groups.length - 1, 20);
    // From the open tab: its panel, then the first chart.
    (await find(byText("Charts", "button[@role='tab']"))).sendKeys(Key.TAB, Key.TAB);
    await driver.wait(
      () => driver.executeScript("return document.activeElement?.getAttribute('aria-label') === 'Klassenvergleich'"),
      WAIT_MS,
      "the class comparison did not take the focus",
    );
    await driver.actions().sendKeys(...Array(steps).fill(Key.ARROW_DOWN)).perform();
    const group = report.groups[steps];
    const title = [group.bow_class, group.age_class, group.gender].filter((part) => part !== "").join(" / ");
    await driver.wait(
      () => driver.executeScript("return document.querySelector('[data-testid=chart-tooltip]')?.firstElementChild?.textContent === arguments[0]", title),
      WAIT_MS,
      `the tooltip did not name ${title}`,
    );
    const inView = await driver.executeScript(`
      const box = document.querySelector("[data-testid=chart-tooltip]").getBoundingClientRect();
      return box.top >= 0 && box.bottom <= innerHeight;`);
    assert.ok(inView, "the tooltip is out of view");
    await screenshot(driver, "reports-5-charts-keyboard");
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await driver.wait(async () => (await count("[data-testid=chart-tooltip]")) === 0, WAIT_MS, "Escape left the tooltip open");
    await driver.executeScript("window.scrollTo(0, 0)");
  });

  test("the certificates tab lists each group's first three with a PDF button", async () => {
    await click(byText("Urkunden", "button"));
    const report = await command("generate_report", { tournamentId, reportType: "overall" });
    await driver.wait(async () => (await count("[data-testid=certificate-group]")) === report.groups.length, WAIT_MS);
    const first = await (await find(By.css("[data-testid=certificate-group]"))).getText();
    assert.match(first, /Top 3: 1\. /);
    await screenshot(driver, "reports-6-certificates");
  });

  // The save dialog is the host's native one: with xdotool at hand its proposed
  // name is accepted with Enter, which writes into the program's own folder.
  // The dialog comes up without a title.
  async function acceptSaveDialog(fileName, keptName = `reports-pdf-${fileName.split("_")[0].toLowerCase()}`) {
    const file = await acceptProposedFile("", app.folder, fileName);
    const bytes = await readFile(file);
    assert.equal(bytes.subarray(0, 5).toString("latin1"), "%PDF-");
    // Kept beside the screenshots, with a picture of its first page.
    const kept = path.join(screenshotDir, keptName);
    await copyFile(file, `${kept}.pdf`);
    if (await hasProgram("pdftoppm")) {
      await run("pdftoppm", ["-png", "-r", "60", "-f", "1", "-l", "1", file, kept]);
    }
    return file;
  }

  test("the result list and a group's certificates are written where the save dialog proposes them", async (context) => {
    if (!(await canAnswerDialogs(context))) return;
    await keepToasts();
    await click(byText("PDF", "button"));
    const report = await command("generate_report", { tournamentId, reportType: "overall" });
    const [group] = report.groups;
    await acceptSaveDialog(`Urkunden_${group.bow_class}_${group.age_class}_${group.gender}.pdf`);
    await toastKept("Urkunden PDF gespeichert: ");

    await click(byText("Gesamtauswertung", "button[@role='tab']"));
    await click(byText("PDF Export", "button"));
    const list = await acceptSaveDialog("Gesamtauswertung_3D Waldturnier 2026.pdf");
    await toastKept("PDF gespeichert: ");
    // Texts the standard fonts draw: nothing embedded.
    const fonts = pdfFonts(list).map(({ name, embedded }) => (embedded ? `${name} embedded` : name));
    assert.deepEqual(fonts.sort(), ["Helvetica", "Helvetica-Bold"]);
    await screenshot(driver, "reports-7-pdf-saved");
  });

  test("a participant with a long name and club gets a certificate of one page, as every entry of the group", async (context) => {
    if (!(await canAnswerDialogs(context))) return;
    const long = {
      first_name: "Maximiliane-Johanna Friederike Wilhelmine Sophie Abc",
      last_name: "Oberhuber-Schützenmeister von Hohenstein-Ernstthal Waldbrg",
      club: "Schützengilde Hohenstein-Ernstthal Bogensportgemeinschaft e.V. Abteilung Traditionelles Bogenschießen und 3D-Parcours im Landkreis Zwickau in Sachsen.",
      has_license: true,
      is_guest: false,
      is_active: true,
      is_paid: true,
      score_total: 9999,
    };
    assert.deepEqual([long.first_name.length, long.last_name.length, long.club.length], [52, 58, 150]);
    await command("import_participants", { tournamentId, participants: [long] });
    const report = await command("generate_report", { tournamentId, reportType: "overall" });
    const index = report.groups.findIndex((group) => group.entries[0].last_name === long.last_name);
    const group = report.groups[index];
    await click(byText("Gesamtauswertung", "button"));
    await click(byText("Urkunden", "button"));
    await driver.wait(async () => {
      const cards = await driver.findElements(By.css("[data-testid=certificate-group]"));
      return cards.length === report.groups.length && (await cards[index].getText()).includes(long.last_name);
    }, WAIT_MS);
    await keepToasts();
    // Clicked as every other button here: once it is shown, still and uncovered.
    await click(By.xpath(`(//*[@data-testid='certificate-group'])[${index + 1}]//button`));
    const file = await acceptSaveDialog(`Urkunden_${group.bow_class}_${group.age_class}_${group.gender}.pdf`, "reports-pdf-urkunden-long-name");
    await toastKept("Urkunden PDF gespeichert: ");

    const { stdout } = await run("pdfinfo", [file]);
    assert.equal(Number(stdout.match(/^Pages:\s+(\d+)/m)[1]), Math.min(3, group.entries.length));
    const pages = pdfTextLines(file);
    pages.forEach((lines, page) => assert.deepEqual(overlappingLines(lines), [], `page ${page + 1}`));
    assert.ok(pages[0].map((line) => line.text).join(" ").includes(`${long.first_name} ${long.last_name}`));
    await click(byText("Gesamtauswertung", "button[@role='tab']"));
  });

  // The driver cannot print, so the style sheet's print rules are applied to the
  // screen instead, in the dark theme, for a look at what a printout holds.
  test("under the print rules only the header card and the group tables show, black on white", async () => {
    await click(By.css("[data-testid=theme-toggle]"));
    await driver.wait(() => driver.executeScript("return document.documentElement.classList.contains('dark')"), WAIT_MS);
    // Print rules stand at the top of the sheet and, for the print: variants, inside its layers.
    await driver.executeScript(`
      const printRules = (rules) =>
        [...rules].flatMap((rule) =>
          rule instanceof CSSMediaRule && rule.media.mediaText === "print"
            ? [...rule.cssRules].filter((inner) => !(inner instanceof CSSPageRule))
            : rule instanceof CSSLayerBlockRule
              ? printRules(rule.cssRules)
              : [],
        );
      for (const sheet of document.styleSheets) {
        for (const rule of printRules(sheet.cssRules)) sheet.insertRule(rule.cssText, sheet.cssRules.length);
      }`);
    // A printout holds every row, not only those in view.
    await driver.executeScript("window.dispatchEvent(new Event('beforeprint'))");
    const report = await command("generate_report", { tournamentId, reportType: "overall" });
    assert.deepEqual(await rowsPerGroup(), entriesPerGroup(report));
    // The width WebKit lays A4 inside its margins out at (638 CSS pixels): every column stays inside its card.
    await driver.executeScript("document.querySelector('main').style.width = '638px'");
    // The main area's margin and the badges' colours change with a transition.
    await settled();
    const state = await driver.executeScript(`
      const shown = (css) => [...document.querySelectorAll(css)].some((el) => getComputedStyle(el).display !== "none");
      const badge = getComputedStyle(document.querySelector(".print-header [data-slot=badge]"));
      return {
        sidebar: shown("aside"),
        pageHeader: shown("header"),
        toolbar: shown(".no-print"),
        tabList: shown("[role=tablist]"),
        groups: shown(".print-group"),
        headings: [...document.querySelectorAll("main h2, .print-group .font-semibold")].map((el) => getComputedStyle(el).color),
        badge: [badge.color, badge.backgroundColor],
        mainMargin: getComputedStyle(document.querySelector("main")).marginLeft,
        textColours: [...new Set([...document.querySelectorAll("main td, main th, main p, main span")].map((el) => getComputedStyle(el).color))],
        layoutBackground: getComputedStyle(document.querySelector("main").parentElement).backgroundColor,
        clipped: [...document.querySelectorAll(".print-group div:has(> table)")].filter((el) => getComputedStyle(el).overflowX !== "visible").length,
        cellsOutside: [...document.querySelectorAll(".print-group")].filter((group) => {
          const card = group.getBoundingClientRect();
          return [...group.querySelectorAll("th, td")].some((cell) => cell.getBoundingClientRect().right > card.right + 0.5);
        }).length,
        // A cell's text that reaches into its padding stands against the next column's.
        textInPadding: [...new Set([...document.querySelectorAll(".print-group :is(th, td)")].filter((cell) => {
          const range = document.createRange();
          range.selectNodeContents(cell);
          const text = range.getBoundingClientRect();
          const box = cell.getBoundingClientRect();
          const style = getComputedStyle(cell);
          return text.width > 0 && (text.left < box.left + parseFloat(style.paddingLeft) - 0.5 || text.right > box.right - parseFloat(style.paddingRight) + 0.5);
        }).map((cell) => cell.textContent))].slice(0, 5),
      };`);
    assert.deepEqual(state, {
      sidebar: false,
      pageHeader: false,
      toolbar: false,
      tabList: false,
      groups: true,
      headings: state.headings.map(() => "rgb(0, 0, 0)"),
      badge: ["rgb(0, 0, 0)", "rgb(255, 255, 255)"],
      mainMargin: "0px",
      textColours: state.textColours.filter((colour) => colour === "rgb(0, 0, 0)" || colour === "rgb(51, 51, 51)"),
      layoutBackground: "rgba(0, 0, 0, 0)",
      clipped: 0,
      cellsOutside: 0,
      textInPadding: [],
    });
    await screenshot(driver, "reports-8-print-rules");
  });
});
