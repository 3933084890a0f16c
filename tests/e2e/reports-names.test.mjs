// The result list and certificates of a tournament of 300 participants over 40 groups
// from the region, with letters beyond the standard PDF fonts in names, clubs, classes,
// the tournament's name and its officials, written through the real save dialog in an
// English and then a German interface. The PDFs and pictures of their first pages are
// kept beside the screenshots.
import assert from "node:assert/strict";
import { copyFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { WAIT_MS, byText, createActiveTournament, origin, pageSteps, run, screenshot, screenshotDir, startApp, waitForBoot } from "./harness.mjs";
import { acceptProposedFile, canAnswerDialogs } from "./native-dialogs.mjs";
import { groupHeadFaults, overlappingLines, pdfDrawnText, pdfFonts, pdfSearchable, pdfTextLines } from "./pdf-layout.mjs";

const tournament = {
  name: "Łucznicze Zawody Zgierz 2026",
  location: "Zgierz",
  date: "2026-06-14",
  organizer: "ŁKS Łódź",
  tournament_director: "Zdeněk Šťastný",
  referee: "Şükrü Öztürk",
};

// First name, last name, club and country of participants as organisers enter them.
const people = [
  ["Łukasz", "Wiśniewski", "ŁKS Łódź Łucznictwo", "POL"],
  ["Jiří", "Dvořák", "Lukostřelba Děčín", "CZE"],
  ["Ondřej", "Růžička", "SK Šťastný Zdeňka", "CZE"],
  ["Ivana", "Đurđević", "Streličarski Ćuprija", "CRO"],
  ["Győző", "Erdős", "Bűvös Íjász", "HUN"],
  ["Ștefan", "Țurcanu", "CS Brăila", "ROU"],
  ["Çağrı", "Yılmaz", "İstanbul Okçuluk", "TUR"],
  ["Jānis", "Bērziņš", "Žydrūnas Kęstutis", "LAT"],
  ["Νίκος", "Παπαδόπουλος", "Τοξοβολία Αθήνα", "GRE"],
  ["Дмитрий", "Иванов", "Лучники Софии", "BUL"],
  ["Anna", "Berger", "Bogensport Amstetten", "AUT"],
  ["ნიკოლოზ", "ბერიძე", "თბილისის მშვილდოსნები", "GEO"],
  ["محمد", "العلي", "نادي الرماية", "GEO"],
  ["Արամ", "Պետրոսյան", "Երևանի աղեղնավորներ", "ARM"],
  ["伟", "王", "北京射箭俱乐部", "JPN"],
  ["翔太", "佐藤", "和弓クラブ", "JPN"],
  ["민준", "김", "서울 양궁 클럽", "JPN"],
  ["Ruth", "Unterköfler", "Rafflenbeul Flößer", "AUT"],
];
const countries = [
  ["Polska", "POL"],
  ["Česko", "CZE"],
  ["Hrvatska", "CRO"],
  ["Magyarország", "HUN"],
  ["România", "ROU"],
  ["Türkiye", "TUR"],
  ["Latvija", "LAT"],
  ["Ελλάδα", "GRE"],
  ["България", "BUL"],
  ["Österreich", "AUT"],
  ["საქართველო", "GEO"],
  ["Հայաստան", "ARM"],
  ["日本", "JPN"],
];
const bowClassNames = ["Łuk klasyczny", "和弓 Yumi", "Langbogen", "Blankbogen", "Primitivbogen"];
const ageClassNames = ["Seniorzy", "სენიორები", "Erwachsene", "Kinder"];

describe("PDF documents of participants from the region", () => {
  let app;
  let driver;
  let tournamentId;
  const { click, findVisible, keepToasts, toastKept, command } = pageSteps(() => driver);

  before(async () => {
    app = await startApp();
    driver = app.driver;
    tournamentId = await createActiveTournament(driver, tournament);
    const countryIds = {};
    for (const [name, abbreviation] of countries) {
      const country = await command("create_country", { tournamentId, data: { name, abbreviation } });
      countryIds[abbreviation] = country.id;
    }
    const bowClasses = [];
    for (const [sort_order, name] of bowClassNames.entries()) {
      bowClasses.push(await command("create_bow_class", { tournamentId, data: { name, sort_order } }));
    }
    const ageClasses = [];
    for (const [sort_order, name] of ageClassNames.entries()) {
      ageClasses.push(await command("create_age_class", { tournamentId, data: { name, sort_order } }));
    }
    // 40 groups of five bow classes, four age classes and two genders, of uneven sizes.
    const participants = Array.from({ length: 300 }, (_, index) => {
      const group = index < 200 ? index % 40 : (index * 7) % 13;
      const [first_name, last_name, club, country] = people[index % people.length];
      return {
        first_name,
        // Arabic names go without the number: poppler reads a number among right-to-left words out of place.
        last_name: /\p{Script=Arabic}/u.test(last_name) ? last_name : `${last_name} ${index + 1}`,
        club,
        country_id: countryIds[country],
        bow_class_id: bowClasses[Math.floor(group / 8)].id,
        age_class_id: ageClasses[Math.floor(group / 2) % 4].id,
        gender: group % 2 === 0 ? "female" : "male",
        has_license: true,
        is_guest: false,
        is_active: true,
        is_paid: true,
        score_total: 1000 - index,
      };
    });
    await command("import_participants", { tournamentId, participants });
  });
  after(async () => {
    await app?.quit();
  });

  async function openReports(language) {
    await command("set_setting", { key: "language", value: language });
    await driver.get(`${origin}/reports`);
    await waitForBoot(driver);
    const report = await command("generate_report", { tournamentId, reportType: "overall" });
    await findVisible(byText(tournament.name, "h2"));
    return report;
  }

  // Accepts the proposed name in the save dialog and keeps the file beside the screenshots.
  async function savedPdf(fileName, kept, toast) {
    const file = await acceptProposedFile("", app.folder, fileName);
    await toastKept(toast);
    await copyFile(file, path.join(screenshotDir, `${kept}.pdf`));
    await run("pdftoppm", ["-png", "-r", "60", "-f", "1", "-l", "2", file, path.join(screenshotDir, kept)]);
    return file;
  }

  const fonts = (file) => pdfFonts(file).map(({ name, embedded, subset }) => `${name} ${embedded ? "embedded" : "not embedded"}${subset ? " as a subset" : ""}`).sort();
  const mixedFonts = [
    "DejaVuSans embedded as a subset",
    "DejaVuSans-Bold embedded as a subset",
    "Helvetica not embedded",
    "Helvetica-Bold not embedded",
    "LiberationSans embedded as a subset",
    "LiberationSans-Bold embedded as a subset",
    "NotoSansArabic-Regular embedded as a subset",
    "NotoSansCJKsc-Bold embedded as a subset",
    "NotoSansCJKsc-Regular embedded as a subset",
  ];
  // The certificates draw the names in bold, the Arabic one among them, and the classes in the normal weight.
  const certificateFonts = [
    ...mixedFonts.filter((font) => font !== "DejaVuSans-Bold embedded as a subset"),
    "NotoSansArabic-Bold embedded as a subset",
  ].sort();
  // No letter stands for another: none is missing, no ligature joins two.
  const assertNoStandIns = (text) => assert.ok(!/[□\ufb00-\ufb06]/u.test(text), text);
  const titleOf = (group) => [group.bow_class, group.age_class, group.gender].filter(Boolean).join(" / ");

  function checkResultList(file, report, { date, officials }) {
    const found = pdfSearchable(file);
    for (const stored of [tournament.name, `${tournament.location} - ${date}`, officials]) assert.ok(found(stored), stored);
    for (const group of report.groups) {
      assert.ok(found(titleOf(group)), titleOf(group));
      for (const entry of group.entries) {
        for (const stored of [entry.last_name, entry.first_name, entry.club]) assert.ok(found(stored), `${stored} of ${entry.last_name}`);
      }
    }
    assertNoStandIns(pdfDrawnText(file));
    assert.deepEqual(fonts(file), mixedFonts);
    const groups = report.groups.map((group) => ({ title: titleOf(group), size: group.entries.length }));
    assert.deepEqual(groupHeadFaults(file, groups), []);
    pdfTextLines(file).forEach((lines, page) => assert.deepEqual(overlappingLines(lines), [], `page ${page + 1}`));
  }

  test("in English the result list shows every text as stored, its date as stored, and keeps each group's head with its rows", async (context) => {
    if (!(await canAnswerDialogs(context))) return;
    const report = await openReports("en");
    assert.equal(report.groups.length, 40);
    await keepToasts();
    await click(byText("PDF Export", "button"));
    const file = await savedPdf(`Overall Results_${tournament.name}.pdf`, "reports-names-en", "PDF saved: ");
    checkResultList(file, report, {
      date: "2026-06-14",
      officials: "Organizer: ŁKS Łódź | Tournament Director: Zdeněk Šťastný | Referee: Şükrü Öztürk",
    });
    await screenshot(driver, "reports-names-en");
  });

  test("in English a group's certificates show names, club, tournament, officials and dates as stored", async (context) => {
    if (!(await canAnswerDialogs(context))) return;
    const report = await openReports("en");
    // A group whose first three are in Arabic, Japanese and Latin letters.
    const index = report.groups.findIndex((group) => group.entries.slice(0, 3).some((entry) => entry.first_name === "محمد"));
    const group = report.groups[index];
    await click(byText("Certificates", "button"));
    const card = await driver.wait(async () => (await driver.findElements(By.css("[data-testid=certificate-group]")))[index], WAIT_MS);
    await keepToasts();
    await card.findElement(By.css("button")).click();
    const file = await savedPdf(
      `Certificates_${group.bow_class}_${group.age_class}_${group.gender}.pdf`,
      "reports-names-certificates-en",
      "Certificates PDF saved: ",
    );
    const text = pdfDrawnText(file);
    const found = pdfSearchable(file);
    const entries = group.entries.slice(0, 3);
    for (const stored of [
      tournament.name,
      `${tournament.location} - 2026-06-14`,
      tournament.tournament_director,
      tournament.referee,
      ...entries.flatMap((entry) => [`${entry.first_name} ${entry.last_name}`, entry.club, `${titleOf(group)} - ${entry.country_name}`]),
    ]) {
      assert.ok(found(stored), stored);
    }
    assertNoStandIns(text);
    // The footer's date stands between the two officials.
    assert.ok(text.includes(`Tournament Director 2026-06-14 ${tournament.referee}`), text);
    assert.deepEqual(fonts(file), certificateFonts);
    const pages = pdfTextLines(file);
    assert.equal(pages.length, entries.length);
    pages.forEach((lines, page) => assert.deepEqual(overlappingLines(lines), [], `page ${page + 1}`));
  });

  test("in German the result list shows its date as DD.MM.YYYY and keeps each group's head with its rows", async (context) => {
    if (!(await canAnswerDialogs(context))) return;
    const report = await openReports("de");
    await keepToasts();
    await click(byText("PDF Export", "button"));
    const file = await savedPdf(`Gesamtauswertung_${tournament.name}.pdf`, "reports-names-de", "PDF gespeichert: ");
    checkResultList(file, report, {
      date: "14.06.2026",
      officials: "Veranstalter: ŁKS Łódź | Turnierleiter: Zdeněk Šťastný | Schiedsrichter: Şükrü Öztürk",
    });
  });
});
