// The printed result list of a tournament of 540, in the dark theme, made by WebKit's own print
// operation: the driver cannot answer the print dialog, so the page is saved as
// it stands when printing starts and printed to a PDF by the test's print tool,
// on the paper and margins the program's dialog opens with. The PDF and
// pictures of its pages are kept beside the screenshots.
import assert from "node:assert/strict";
import { mkdir, symlink, writeFile } from "node:fs/promises";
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
import { pdfFonts, pdfReadText } from "./pdf-layout.mjs";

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

describe("the printed result list", () => {
  let app;
  let driver;
  let tournamentId;
  const { click, findVisible, command } = pageSteps(() => driver);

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
    await findVisible(By.css("[data-testid=chart-slice]"));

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
    const lines = (await pdfWords(pdf)).flatMap(pageLines);
    for (const title of titles) assert.ok(lines.some((line) => line.includes(title)), `the legend lacks ${title}`);
  });
});

// Names in scripts a PC may have no font for, printed where the system has Liberation Sans
// alone: the page and its printout draw them in the faces the program carries.
describe("the printout of names in scripts the system has no font for", () => {
  let app;
  let driver;
  let tournamentId;
  const { findVisible, command } = pageSteps(() => driver);
  // The program and the print tool see only Liberation Sans of the machine's fonts.
  const onlyLiberation = async (folder) => {
    const fonts = path.join(folder, "system-fonts");
    await mkdir(fonts, { recursive: true });
    for (const face of ["LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"]) {
      await symlink(path.join("/usr/share/fonts/truetype/liberation2", face), path.join(fonts, face)).catch(() => {});
    }
    const config = path.join(folder, "fonts.conf");
    await writeFile(
      config,
      `<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>
        <dir>${fonts}</dir><cachedir>${path.join(folder, "font-cache")}</cachedir>
      </fontconfig>`,
    );
    return { FONTCONFIG_FILE: config };
  };
  const people = [
    ["ნიკოლოზ", "ბერიძე", "თბილისის მშვილდოსნები"],
    ["محمد", "العلي", "نادي الرماية"],
    ["Արամ", "Պետրոսյան", "Երևանի աղեղնավորներ"],
    ["伟", "王", "北京射箭俱乐部"],
    ["翔太", "佐藤", "和弓クラブ"],
    ["민준", "김", "서울 양궁 클럽"],
    ["Jörg", "Unterköfler", "BSV Waldenburg"],
  ];

  before(async () => {
    app = await startApp({ env: onlyLiberation });
    driver = app.driver;
    tournamentId = await createActiveTournament(driver, { ...demoTournament, name: "თბილისის თასი 弓道" });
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

  test("the page and its printout show every name, class and title as stored", async () => {
    await findVisible(byText("7 Einträge"));
    await driver.wait(() => driver.executeScript("return document.fonts.status === 'loaded'"), WAIT_MS);
    await screenshot(driver, "printout-scripts-page");
    await driver.executeScript("window.dispatchEvent(new Event('beforeprint'))");
    await driver.wait(
      () => driver.executeScript("return document.querySelectorAll('.printout tbody tr').length === 7"),
      WAIT_MS,
      "the printout does not hold every row",
    );
    let page = await driver.executeScript(savePageScript);
    await driver.executeScript("window.dispatchEvent(new Event('afterprint'))");
    const faces = [...new Set([...page.matchAll(/url\("?(?:[a-z]+:\/\/[^/]+)?\/fonts\/([^")]+)"?\)/g)].map(([, name]) => name))];
    assert.ok(faces.length > 0, "the style sheet names no face of the program");
    const files = await driver.executeAsyncScript(fetchFacesScript, faces);
    await mkdir(path.join(app.folder, "fonts"), { recursive: true });
    for (const [index, name] of faces.entries()) await writeFile(path.join(app.folder, "fonts", name), Buffer.from(files[index], "base64"));
    page = page.replace(/url\("?(?:[a-z]+:\/\/[^/]+)?\/fonts\//g, 'url("fonts/');
    const html = path.join(app.folder, "printout-scripts.html");
    await writeFile(html, page);
    await mkdir(screenshotDir, { recursive: true });
    const pdf = path.join(screenshotDir, "printout-scripts.pdf");
    await run(printTool, [html, pdf], { timeout: WAIT_MS, env: { ...process.env, ...(await onlyLiberation(app.folder)) } });
    await run("pdftoppm", ["-png", "-r", "60", "-f", "1", "-l", "1", pdf, path.join(screenshotDir, "printout-scripts")]);

    // WebKit's printout names Arabic letters by their shaped forms, which compatibility composition turns back.
    const text = pdfReadText(pdf).normalize("NFKC");
    // The table's cells wrap, so a club is looked for word by word.
    for (const stored of ["თბილისის თასი 弓道", "和弓 Yumi / სენიორები / Männlich", ...people.flat().flatMap((name) => name.split(" "))]) {
      assert.ok(text.includes(stored.normalize("NFKC")), `${stored} is not printed: ${text}`);
    }
    assert.ok(!text.includes("□"), text);
    // Cairo writes the CJK face as drawings of its own, without a name; DejaVu Sans keeps its name.
    const fonts = pdfFonts(pdf).map((font) => font.name);
    assert.ok(fonts.includes("DejaVuSans") && fonts.includes("DejaVuSans-Bold"), `fonts: ${fonts}`);
  });
});
