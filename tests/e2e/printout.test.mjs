// The printed result list of a tournament of 540, in the dark theme, made by WebKit's own print
// operation: the driver cannot answer the print dialog, so the page is saved as
// it stands when printing starts and printed to a PDF by the test's print tool,
// on the paper and margins the program's dialog opens with. The PDF and
// pictures of its pages are kept beside the screenshots.
import assert from "node:assert/strict";
import { copyFile, mkdir, symlink, writeFile } from "node:fs/promises";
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
  run,
  screenshot,
  screenshotDir,
  startApp,
  waitForBoot,
} from "./harness.mjs";
import { acceptProposedFile, canAnswerDialogs } from "./native-dialogs.mjs";
import { pdfDrawnText, pdfFonts, pdfReadText, pdfSearchable, pdfVisualLines } from "./pdf-layout.mjs";

const printTool = process.env.VELMORA_PRINT_PAGE ?? path.resolve(import.meta.dirname, "../../build/print_page");

// The page as it stands, its style sheets written into it and its scripts left out.
const savePageScript = `
  const css = [...document.styleSheets].map((sheet) => [...sheet.cssRules].map((rule) => rule.cssText).join("\\n")).join("\\n");
  const copy = document.documentElement.cloneNode(true);
  copy.querySelectorAll("script, link[rel=stylesheet], style").forEach((element) => element.remove());
  const style = document.createElement("style");
  style.textContent = css;
  copy.querySelector("head").append(style);
  return "<!doctype html>" + copy.outerHTML;`;

// The words of each page of a PDF with their boxes, in points from the page's top left.
async function pdfWords(file) {
  const { stdout } = await run("pdftotext", ["-bbox", file, "-"], { maxBuffer: 64 * 1024 * 1024 });
  const pages = [];
  for (const line of stdout.split("\n")) {
    if (line.includes("<page ")) pages.push([]);
    const word = line.match(/xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)<\/word>/);
    if (word) {
      const [x0, y0, x1, y1] = word.slice(1, 5).map(Number);
      pages.at(-1).push({ x0, y0, x1, y1, text: word[5].replaceAll("&amp;", "&") });
    }
  }
  return pages;
}

// The words of a page as lines, top to bottom.
function pageLines(words) {
  const lines = [];
  for (const word of [...words].sort((a, b) => a.y0 - b.y0 || a.x0 - b.x0)) {
    const line = lines.at(-1);
    if (line && Math.abs(line.y0 - word.y0) < 2) line.words.push(word);
    else lines.push({ y0: word.y0, words: [word] });
  }
  return lines.map((line) => line.words.sort((a, b) => a.x0 - b.x0).map((word) => word.text).join(" "));
}

// The score chart's plot: from the top of its room down to its value axis' 0, the labels
// under it, and the bars drawn.
const scorePlotScript = `
  const chart = document.querySelector("[role=group][aria-label=Punkteverteilung]");
  const zero = [...chart.querySelectorAll("span")].find((span) => span.textContent === "0" && !span.dataset.testid);
  return {
    plot: zero.getBoundingClientRect().top - chart.getBoundingClientRect().top,
    labels: chart.querySelectorAll("[data-testid=score-axis-label]").length,
    bars: [...chart.querySelectorAll("[data-testid=chart-bar]")].filter((bar) => bar.getBBox().height > 0).length,
  };`;
// Of the chart's 350 pixels: the legend takes 24, the longest labels stood on end 118.
const minimalPlot = 190;
// The charts tab draws its charts one per frame, the score chart last: its bars mean all are there.
const scoreBars = By.css("[role=group][aria-label=Punkteverteilung] [data-testid=chart-bar]");

describe("the printed result list", () => {
  let app;
  let driver;
  let tournamentId;
  const { click, find, findVisible, command } = pageSteps(() => driver);

  before(async () => {
    app = await startApp();
    driver = app.driver;
    tournamentId = await createActiveTournament(driver, demoTournament);
    const bowClasses = [];
    for (const [index, name] of ["Primitivbogen", "Compound", "Langbogen"].entries()) {
      bowClasses.push(await command("create_bow_class", { tournamentId, data: { name, sort_order: index } }));
    }
    const adults = await command("create_age_class", { tournamentId, data: { name: "Erwachsene", sort_order: 0 } });
    // Shown by its name, which has no blank to break at.
    const country = await command("create_country", { tournamentId, data: { name: "Liechtenstein", abbreviation: "" } });
    // One long group that runs over several pages, and smaller ones around it.
    const sizes = [420, 70, 50];
    const participants = sizes.flatMap((size, group) =>
      Array.from({ length: size }, (_, index) => ({
        first_name: index % 7 === 0 ? "Maximiliane-Johanna Friederike" : "Jörg",
        last_name: `Lüdenscheidt${group * 500 + index}`,
        club: index % 5 === 0 ? "SCHÜTZENGILDE HOHENSTEIN-ERNSTTHAL BOGENSPORTVEREINIGUNG 1848" : "BSV Waldenburg",
        country_id: country.id,
        bow_class_id: bowClasses[group].id,
        age_class_id: adults.id,
        gender: "male",
        has_license: true,
        is_guest: false,
        is_active: true,
        is_paid: true,
        score_total: 31_700 - index,
      })),
    );
    await command("import_participants", { tournamentId, participants });
    // Printed in the dark theme, whose colours the print rules turn into black on white.
    await command("set_setting", { key: "theme", value: "dark" });
    await driver.get(`${origin}/reports`);
    await waitForBoot(driver);
  });
  after(async () => {
    await app?.quit();
  });

  test("every page keeps its margins, and a group that goes on starts the page with its title and column heads", async () => {
    await findVisible(byText("540 Einträge"));
    const report = await command("generate_report", { tournamentId, reportType: "overall" });
    const titles = report.groups.map((group) => `${group.bow_class} / ${group.age_class} / ${group.gender}`);

    // What the print button does before the dialog: the page lays every row out for paper.
    await driver.executeScript("window.dispatchEvent(new Event('beforeprint'))");
    await driver.wait(
      () => driver.executeScript("return document.querySelectorAll('.printout tbody tr').length === 540"),
      WAIT_MS,
      "the printout does not hold every row",
    );
    const page = await driver.executeScript(savePageScript);
    await driver.executeScript("window.dispatchEvent(new Event('afterprint'))");
    const html = path.join(app.folder, "printout.html");
    await writeFile(html, page);
    await mkdir(screenshotDir, { recursive: true });
    const pdf = path.join(screenshotDir, "printout.pdf");
    await run(printTool, [html, pdf], { timeout: WAIT_MS });
    await run("pdftoppm", ["-png", "-r", "50", "-f", "1", "-l", "4", pdf, path.join(screenshotDir, "printout")]);

    const pages = await pdfWords(pdf);
    assert.ok(pages.length > 5, `pages: ${pages.length}`);
    const mm = 72 / 25.4;
    const [width, height] = [210 * mm, 297 * mm];
    pages.forEach((words, index) => {
      const lines = pageLines(words);
      const where = `page ${index + 1}: ${lines.slice(0, 2).join(" | ")}`;
      // Inside the 15 mm margins, and not far inside at the top: a page is filled from its top margin.
      const top = Math.min(...words.map((word) => word.y0));
      assert.ok(top >= 15 * mm && top < 22 * mm, `${where}: top ${(top / mm).toFixed(1)} mm`);
      assert.ok(Math.min(...words.map((word) => word.x0)) >= 15 * mm, `${where}: left margin`);
      assert.ok(Math.max(...words.map((word) => word.x1)) <= width - 15 * mm, `${where}: right margin`);
      assert.ok(Math.max(...words.map((word) => word.y1)) <= height - 15 * mm, `${where}: bottom margin`);
      if (index === 0) return;
      // Any page after the first starts with a group's title, with its column heads above the rows.
      assert.ok(titles.some((title) => lines[0].startsWith(title)), `${where}: no group title at the top`);
      const heads = lines.findIndex((line) => line.startsWith("Platz Nachname Vorname Verein Land"));
      const firstRow = lines.findIndex((line) => /^\d+\. /.test(line));
      assert.ok(heads > 0 && heads < firstRow, `${where}: no column heads above the rows`);
    });
    // A title never stands alone at a page foot: the last line of a page is an entry's.
    for (const [index, words] of pages.entries()) {
      const last = pageLines(words).at(-1);
      assert.ok(!titles.some((title) => last.startsWith(title)), `page ${index + 1} ends with a title: ${last}`);
    }

    // Every entry printed once, its name and figures whole: lines break between words only.
    const texts = pages.flat().map((word) => word.text);
    const names = texts.filter((text) => text.startsWith("Lüdenscheidt"));
    assert.equal(new Set(names).size, 540);
    assert.equal(names.length, 540);
    assert.equal(texts.filter((text) => text === "Liechtenstein").length, 540);
    for (const total of [31_700, 31_281]) assert.ok(texts.includes(String(total)), `the total ${total} is not printed whole`);
  });

  test("the printed charts show every legend entry whole, and no bow class under the score chart touches another", async () => {
    // Six groups, three of long names: too wide to stand upright side by side, and a
    // legend taller than the doughnut's box on the screen.
    const adults = (await command("get_age_classes", { tournamentId }))[0];
    for (const [index, name] of ["Traditioneller Langbogen Holz", "Jagdrecurve mit Visier Holz", "Blankbogen Instinktiv Carbon"].entries()) {
      const bowClass = await command("create_bow_class", { tournamentId, data: { name, sort_order: 10 + index } });
      const participant = { first_name: "Jörg", last_name: `Weitbogen${index}`, club: "BSV Waldenburg", bow_class_id: bowClass.id, age_class_id: adults.id, gender: "male", has_license: true, is_guest: false, is_active: true, is_paid: true, score_total: 200 + index };
      await command("import_participants", { tournamentId, participants: [participant] });
    }
    await driver.navigate().refresh();
    await waitForBoot(driver);
    await findVisible(byText("543 Einträge"));
    const report = await command("generate_report", { tournamentId, reportType: "overall" });
    assert.equal(report.groups.length, 6);
    const titles = report.groups.map((group) => `${group.bow_class} / ${group.age_class} / ${group.gender}`);
    await click(byText("Charts", "button"));
    await find(scoreBars);
    const screen = await driver.executeScript(scorePlotScript);
    assert.ok(screen.plot >= minimalPlot && screen.labels === 6 && screen.bars === 12, JSON.stringify(screen));

    await driver.executeScript("window.dispatchEvent(new Event('beforeprint'))");
    const scoreLabels = "document.querySelectorAll('[role=group][aria-label=Punkteverteilung] [data-testid=score-axis-label]')";
    await driver.wait(() => driver.executeScript(`return ${scoreLabels}.length === 6`), WAIT_MS, "the score chart's labels are not drawn");
    // Each label as the corners of its turned box; two boxes meet unless a side of one parts them.
    const touching = await driver.executeScript(`
      const labels = [...${scoreLabels}];
      const corners = labels.map((label) => {
        const style = getComputedStyle(label);
        const matrix = new DOMMatrix(style.transform);
        const [ox, oy] = style.transformOrigin.split(" ").map(parseFloat);
        const [width, height] = [label.offsetWidth, label.offsetHeight];
        return [[0, 0], [width, 0], [width, height], [0, height]].map(([x, y]) => {
          const turned = matrix.transformPoint(new DOMPoint(x - ox, y - oy));
          return { x: label.offsetLeft + ox + turned.x, y: label.offsetTop + oy + turned.y };
        });
      });
      const parted = (a, b) =>
        [a, b].some((shape) =>
          shape.some((point, i) => {
            const next = shape[(i + 1) % 4];
            const [nx, ny] = [next.y - point.y, point.x - next.x];
            const project = (p) => nx * (p.x - point.x) + ny * (p.y - point.y);
            const [ours, theirs] = [shape, shape === a ? b : a].map((s) => s.map(project));
            return Math.max(...ours) <= Math.min(...theirs) || Math.min(...ours) >= Math.max(...theirs);
          }),
        );
      const pairs = [];
      corners.forEach((a, i) => corners.slice(i + 1).forEach((b, j) => parted(a, b) || pairs.push([labels[i].textContent, labels[i + 1 + j].textContent])));
      return { count: labels.length, pairs };`);
    assert.equal(touching.count, 6);
    assert.deepEqual(touching.pairs, []);
    const page = await driver.executeScript(savePageScript);
    await driver.executeScript("window.dispatchEvent(new Event('afterprint'))");
    const html = path.join(app.folder, "printout-charts.html");
    await writeFile(html, page);
    const pdf = path.join(screenshotDir, "printout-charts.pdf");
    await run(printTool, [html, pdf], { timeout: WAIT_MS });
    await run("pdftoppm", ["-png", "-r", "50", pdf, path.join(screenshotDir, "printout-charts")]);
    const pages = (await pdfWords(pdf)).map(pageLines);
    // The doughnut's card, from its title to the next card's, stands on one page with every legend entry.
    const pageIndex = pages.findIndex((lines) => lines.some((line) => line.startsWith("Teilnahme-Statistik")));
    const onPage = pages[pageIndex];
    const legend = onPage.slice(onPage.findIndex((line) => line.startsWith("Teilnahme-Statistik")));
    for (const title of titles) assert.ok(legend.some((line) => line.includes(title)), `the legend on page ${pageIndex + 1} lacks ${title}`);
    const next = pages[pageIndex + 1];
    assert.ok(onPage.some((line) => line.startsWith("Punkteverteilung")) || !next || next[0].startsWith("Punkteverteilung"), `page ${pageIndex + 2}: ${next?.[0]}`);
  });

  test("with 75 groups of long class names the score chart keeps its plot and a label under every group, on the screen and on paper", async () => {
    const adults = (await command("get_age_classes", { tournamentId }))[0];
    const participants = [];
    for (let index = 0; index < 69; index += 1) {
      const name = `Traditioneller Langbogen Holz Klasse ${index} mit sehr langem Namen`;
      const bowClass = await command("create_bow_class", { tournamentId, data: { name, sort_order: 20 + index } });
      participants.push({ first_name: "Jörg", last_name: `Langname${index}`, club: "BSV Waldenburg", bow_class_id: bowClass.id, age_class_id: adults.id, gender: "male", has_license: true, is_guest: false, is_active: true, is_paid: true, score_total: 300 + index });
    }
    await command("import_participants", { tournamentId, participants });
    await driver.navigate().refresh();
    await waitForBoot(driver);
    await findVisible(byText("612 Einträge"));
    await click(byText("Charts", "button"));
    await find(scoreBars);
    const screen = await driver.executeScript(scorePlotScript);
    assert.ok(screen.plot >= minimalPlot && screen.labels === 75 && screen.bars === 150, JSON.stringify(screen));
    await screenshot(driver, "printout-charts-75-screen");

    await driver.executeScript("window.dispatchEvent(new Event('beforeprint'))");
    await driver.wait(async () => (await driver.executeScript(scorePlotScript)).labels === 75, WAIT_MS, "the score chart's labels are not drawn");
    const paper = await driver.executeScript(scorePlotScript);
    assert.ok(paper.plot >= minimalPlot && paper.bars === 150, JSON.stringify(paper));
    const page = await driver.executeScript(savePageScript);
    await driver.executeScript("window.dispatchEvent(new Event('afterprint'))");
    const html = path.join(app.folder, "printout-charts-75.html");
    await writeFile(html, page);
    const pdf = path.join(screenshotDir, "printout-charts-75.pdf");
    await run(printTool, [html, pdf], { timeout: WAIT_MS });
    await run("pdftoppm", ["-png", "-r", "50", pdf, path.join(screenshotDir, "printout-charts-75")]);
    const mm = 72 / 25.4;
    for (const [index, words] of (await pdfWords(pdf)).entries()) {
      for (const word of words) assert.ok(word.x0 >= 15 * mm - 0.5 && word.x1 <= 195 * mm + 0.5, `page ${index + 1}: ${word.text} at ${word.x0}-${word.x1}`);
    }
  });
});

// Names in scripts a PC may have no font for, printed where the system has only the
// Liberation faces or only DejaVu Sans: the page and its printout draw every name, Latin
// included, in the faces the program carries, each text in its own direction.
const systems = {
  Liberation: ["/usr/share/fonts/truetype/liberation2", ["LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationMono-Regular.ttf", "LiberationSerif-Regular.ttf"]],
  DejaVu: ["/usr/share/fonts/truetype/dejavu", ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"]],
};
const people = [
  ["ნიკოლოზ", "ბერიძე", "თბილისის მშვილდოსნები"],
  ["محمد", "العلي", "نادي الرماية"],
  ["Արամ", "Պետրոսյան", "Երևանի աղեղնավորներ"],
  ["伟", "王", "北京射箭俱乐部"],
  ["翔太", "佐藤", "和弓クラブ"],
  ["민준", "김", "서울 양궁 클럽"],
  ["अर्जुन", "क्षत्रिय", "दिल्ली तीरंदाज़ी क्लब"],
  ["রবীন্দ্র", "চক্রবর্তী", "ঢাকা তীরন্দাজ"],
  ["கார்த்திக்", "சுப்பிரமணியம்", "சென்னை வில்வித்தை"],
  ["สมชาย", "ศรีสุข", "สโมสรยิงธนู กรุงเทพ"],
  ["عمران", "ہاشمی", "پشاور تیر اندازی"],
  ["דוד", "כהן", "מועדון 3D חיפה"],
  ["喆", "髙﨑", "ｶﾀｶﾅ 堃 𠮷田 똠쌰"],
  ["Adébáyọ̀ Ọlájídé", "Tschurtschenthaler", "Ẹ́gbẹ́ Ọ̀yọ́"],
  ["Jörg", "Unterköfler", "BSV Waldenburg"],
];

for (const [system, [folder, faces]] of Object.entries(systems)) {
  describe(`the page and printout of names in every script where the system has only ${system} fonts`, () => {
    let app;
    let driver;
    let tournamentId;
    const { findVisible, command } = pageSteps(() => driver);
    // The program and the print tool see only these of the machine's fonts.
    const onlyThese = async (home) => {
      const fonts = path.join(home, "system-fonts");
      await mkdir(fonts, { recursive: true });
      for (const face of faces) await symlink(path.join(folder, face), path.join(fonts, face)).catch(() => {});
      const config = path.join(home, "fonts.conf");
      await writeFile(
        config,
        `<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>
          <dir>${fonts}</dir><cachedir>${path.join(home, "font-cache")}</cachedir>
        </fontconfig>`,
      );
      return { FONTCONFIG_FILE: config };
    };

    before(async () => {
      app = await startApp({ env: onlyThese });
      driver = app.driver;
      tournamentId = await createActiveTournament(driver, { ...demoTournament, name: "თბილისის თასი 弓道 कप" });
      const bowClass = await command("create_bow_class", { tournamentId, data: { name: "和弓 Yumi", sort_order: 0 } });
      const ageClass = await command("create_age_class", { tournamentId, data: { name: "სენიორები", sort_order: 0 } });
      const participants = people.map(([first_name, last_name, club], index) => ({
        first_name,
        last_name,
        club,
        bow_class_id: bowClass.id,
        age_class_id: ageClass.id,
        gender: "male",
        has_license: true,
        is_guest: false,
        is_active: true,
        is_paid: true,
        score_total: 500 - index,
      }));
      await command("import_participants", { tournamentId, participants });
      await driver.get(`${origin}/reports`);
      await waitForBoot(driver);
    });
    after(async () => {
      await app?.quit();
    });

    // The faces the saved page's style sheet names, fetched from the program and written beside the page.
    const fetchFacesScript = `
      const [names, done] = arguments;
      Promise.all(names.map(async (name) => {
        const bytes = new Uint8Array(await (await fetch("/fonts/" + name)).arrayBuffer());
        let text = "";
        for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
        return btoa(text);
      })).then(done, (error) => done(String(error)));`;

    // How the page sets a cell: the width of a run of narrow and of wide letters in its
    // font (alike in a monospaced one), and the left edges of the Hebrew club's words.
    const pageScript = `
      const cell = [...document.querySelectorAll("td")].find((td) => td.textContent === "מועדון 3D חיפה");
      const width = (text) => {
        const span = document.createElement("span");
        span.textContent = text;
        cell.append(span);
        const wide = span.getBoundingClientRect().width;
        span.remove();
        return wide;
      };
      const node = cell.firstChild;
      const lefts = ["מועדון", "3D", "חיפה"].map((word) => {
        const range = document.createRange();
        const at = node.textContent.indexOf(word);
        range.setStart(node, at);
        range.setEnd(node, at + word.length);
        return range.getBoundingClientRect().left;
      });
      return { narrow: width("iiiiiiiiii"), wide: width("MMMMMMMMMM"), lefts };`;

    test("the page draws every name in a proportional face, a right-to-left club in its own order, and the printout shows every name as stored", async () => {
      await findVisible(byText(`${people.length} Einträge`));
      await driver.wait(() => driver.executeScript("return document.fonts.status === 'loaded'"), WAIT_MS);
      await screenshot(driver, `printout-scripts-${system}-page`);
      const page = await driver.executeScript(pageScript);
      assert.ok(page.wide > 2 * page.narrow, `a monospaced face: ${JSON.stringify(page)}`);
      // Right to left: the first word at the right, the Latin "3D" between the two.
      assert.ok(page.lefts[0] > page.lefts[1] && page.lefts[1] > page.lefts[2], `order: ${page.lefts}`);

      await driver.executeScript("window.dispatchEvent(new Event('beforeprint'))");
      await driver.wait(
        () => driver.executeScript(`return document.querySelectorAll('.printout tbody tr').length === ${people.length}`),
        WAIT_MS,
        "the printout does not hold every row",
      );
      let saved = await driver.executeScript(savePageScript);
      await driver.executeScript("window.dispatchEvent(new Event('afterprint'))");
      const names = [...new Set([...saved.matchAll(/url\("?(?:[a-z]+:\/\/[^/]+)?\/fonts\/([^")]+)"?\)/g)].map(([, name]) => name))];
      assert.ok(names.length > 0, "the style sheet names no face of the program");
      const files = await driver.executeAsyncScript(fetchFacesScript, names);
      await mkdir(path.join(app.folder, "fonts"), { recursive: true });
      for (const [index, name] of names.entries()) await writeFile(path.join(app.folder, "fonts", name), Buffer.from(files[index], "base64"));
      saved = saved.replace(/url\("?(?:[a-z]+:\/\/[^/]+)?\/fonts\//g, 'url("fonts/');
      const html = path.join(app.folder, "printout-scripts.html");
      await writeFile(html, saved);
      await mkdir(screenshotDir, { recursive: true });
      const pdf = path.join(screenshotDir, `printout-scripts-${system}.pdf`);
      await run(printTool, [html, pdf], { timeout: WAIT_MS, env: { ...process.env, ...(await onlyThese(app.folder)) } });
      await run("pdftoppm", ["-png", "-r", "60", "-f", "1", "-l", "1", pdf, path.join(screenshotDir, `printout-scripts-${system}`)]);

      // WebKit's printout names Arabic letters by their shaped forms, which compatibility
      // composition turns back, and sets a word apart where a mark stands on a letter.
      const text = pdfReadText(pdf).normalize("NFKC").replaceAll(" ", "");
      // The engine writes the glyphs of a shaped syllable without the letters they stand
      // for, so those scripts are found by their faces; the table's cells wrap, so a club is
      // looked for word by word.
      const shaped = /[\p{sc=Devanagari}\p{sc=Bengali}\p{sc=Tamil}\p{sc=Thai}]/u;
      const words = ["和弓 Yumi / სენიორები / Männlich", ...people.flat().flatMap((name) => name.split(" "))].filter((word) => !shaped.test(word));
      for (const stored of words) assert.ok(text.includes(stored.normalize("NFKC").replaceAll(" ", "")), `${stored} is not printed: ${text}`);
      assert.ok(!text.includes("□"), text);
      // Cairo writes the CJK face as drawings of its own, without a name; the others keep theirs.
      const fonts = pdfFonts(pdf).map((font) => font.name);
      for (const face of ["LiberationSans", "NotoSansArabic", "NotoSansDevanagari", "NotoSansBengali", "NotoSansTamil", "NotoSansThai"]) {
        assert.ok(fonts.some((font) => font.startsWith(face)), `${face} is not among ${fonts}`);
      }
      assert.ok(!fonts.some((font) => /Mono/.test(font)), `fonts: ${fonts}`);
    });

    // The documents embed the program's own faces, whatever the system has.
    test("the result list and the group's certificates show every name as stored, in its own order, without a box", async (context) => {
      if (!(await canAnswerDialogs(context))) return;
      const { click, keepToasts, toastKept } = pageSteps(() => driver);
      await driver.get(`${origin}/reports`);
      await waitForBoot(driver);
      await findVisible(byText(`${people.length} Einträge`));
      const saved = async (press, fileName, toast, kept) => {
        await keepToasts();
        await press();
        const file = await acceptProposedFile("", app.folder, fileName);
        await toastKept(toast);
        await copyFile(file, path.join(screenshotDir, `${kept}.pdf`));
        await run("pdftoppm", ["-png", "-r", "60", "-f", "1", "-l", "1", file, path.join(screenshotDir, kept)]);
        return file;
      };
      const list = await saved(() => click(byText("PDF Export", "button")), /^Gesamtauswertung_.*\.pdf$/, "PDF gespeichert: ", `pdf-scripts-${system}`);
      const found = pdfSearchable(list);
      for (const stored of people.flat().flatMap((name) => name.split(" "))) assert.ok(found(stored), `${stored} is not in the result list`);
      // The Hebrew club reads right to left, "3D" between its two words.
      const line = pdfVisualLines(list).flat().find((text) => text.includes("3D") && /[\u0590-\u05ff]/u.test(text));
      assert.ok(/הפיח 3D ןודעומ/.test(line), line);
      assert.ok(!pdfDrawnText(list).includes("□"));

      await click(byText("Urkunden", "button"));
      const card = await findVisible(By.css("[data-testid=certificate-group] button"));
      const certificates = await saved(() => card.click(), /^Urkunden_.*\.pdf$/, "Urkunden PDF gespeichert: ", `pdf-scripts-certificates-${system}`);
      const onCertificates = pdfSearchable(certificates);
      for (const [first, last, club] of people.slice(0, 3)) {
        for (const stored of [`${first} ${last}`, club]) assert.ok(onCertificates(stored), `${stored} is not on the certificates`);
      }
      assert.ok(!pdfDrawnText(certificates).includes("□"));
    });
  });
}
