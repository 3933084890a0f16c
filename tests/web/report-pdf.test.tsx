// @vitest-environment node
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, describe, expect, test } from "vitest";
import type { ReportData } from "@/api/types";
import { formatGroupTitle } from "@/pages/reports/group-title";
import { certificateLabels, resultsLabels } from "@/pages/reports/pdf/labels";
import { certificatesPdfBytes, resultsPdfBytes } from "@/pages/reports/pdf/pdf-bytes";
import { i18n } from "@/shell/i18n";
import {
  countOf,
  groupHeadFaults,
  overlappingLines,
  pdfDrawnText,
  pdfFonts,
  pdfImagesDrawn,
  pdfMediaBoxes,
  pdfMissingGlyphs,
  pdfPageTexts,
  pdfReadText,
  pdfSearchable,
  pdfTextLines,
  pdfWords,
  renderPages,
} from "./pdf-text";
import { rankedGroup, reportData, reportEntry, reportGroup, sizedGroups } from "./report-fixture";

const flagDataUrl = `data:image/png;base64,${readFileSync(new URL("../../web/public/flags/at.png", import.meta.url)).toString("base64")}`;

const t = (key: string) => i18n.t(key);

// The documents are kept beside the end-to-end screenshots, to be looked at.
const screenshots =
  process.env.VELMORA_SCREENSHOTS ?? fileURLToPath(new URL("../../build/screenshots", import.meta.url));
mkdirSync(screenshots, { recursive: true });

// Row cells start 44 from the page edge: rank 22, three text columns of 80, country 35 (50 with flags).
const columns = { lastName: [66, 146], firstName: [146, 226], club: [226, 306] } as const;

function resultList(report: ReportData, { showFlags = false, flagImages = {} } = {}) {
  return resultsPdfBytes({ reportData: report, showFlags, flagImages, labels: resultsLabels(t, t("report.overall")) });
}

afterEach(async () => {
  await i18n.changeLanguage("de");
});

describe("result list", () => {
  test("a report without groups is one A4 portrait page with header and footer only", async () => {
    const bytes = await resultList(reportData());
    const pages = pdfPageTexts(bytes);
    expect(pages).toHaveLength(1);
    expect(pdfMediaBoxes(bytes)).toEqual(["0 0 595 842"]);
    for (const text of [
      "Frühjahrsturnier",
      "Waldhausen - 14.06.2026",
      "Veranstalter: BSV Waldhausen | Turnierleiter: Eva Berg | Schiedsrichter: Jan Roth",
      "Gesamtauswertung - 0 Einträge",
      "Velmora",
      "2026-06-14 16:30:00",
    ]) {
      expect(pages[0]).toContain(text);
    }
    expect(pages[0]).not.toContain("Nachname");
  });

  test("group header counts its rows, the report line counts the report's total", async () => {
    const report = reportData({
      groups: [rankedGroup(3), rankedGroup(2, { bow_class: "Compound", gender: "Männlich" })],
      total_participants: 5,
    });
    const [page] = pdfPageTexts(await resultList(report));
    expect(page).toContain("Gesamtauswertung - 5 Einträge");
    expect(page).toContain("Recurve / Erwachsene / Weiblich3 Einträge");
    expect(page).toContain("Compound / Erwachsene / Männlich2 Einträge");
    expect(page).toContain("PlatzNachnameVornameVereinLand20er R118er R120er R218er R2Total");
    expect(page).toContain("1.Schütze1AnnaBSV WaldhausenAUT5432400");
  });

  test("the country cell: abbreviation, else name, else empty; a flag only where its image is given", async () => {
    const group = reportGroup({
      entries: [
        reportEntry({ placement: 1, last_name: "Mit", country_flag_code: "at" }),
        reportEntry({ placement: 2, last_name: "Ohne", country_flag_code: "xx", country_abbreviation: "", country_name: "Nirgendwo" }),
        reportEntry({ placement: 3, last_name: "Leer", country_flag_code: null, country_abbreviation: "", country_name: "" }),
      ],
    });
    const report = reportData({ groups: [group] });
    const withFlags = await resultList(report, { showFlags: true, flagImages: { at: flagDataUrl } });
    const [page] = pdfPageTexts(withFlags);
    expect(page).toContain("1.MitAnnaBSV WaldhausenAUT5");
    expect(page).toContain("2.OhneAnnaBSV WaldhausenNirgendwo5");
    expect(page).toContain("3.LeerAnnaBSV Waldhausen5");
    expect(pdfImagesDrawn(withFlags)).toBe(1);

    // Flags off: no image, even when images are handed in.
    expect(pdfImagesDrawn(await resultList(report, { showFlags: false, flagImages: { at: flagDataUrl } }))).toBe(0);
  });

  test("groups of 1 to 120 long rows: every entry once, no text over other text, the head on every page, pages filled", async () => {
    const sizes = [1, 1, 2, 1, 1, 20, 1, 1, 35, 1, 2, 1, 1, 120];
    const groups = sizedGroups(sizes, (group, index) => ({
      last_name: `OBERHUBER-SCHÜTZENMEISTER G${group}N${index + 1}`,
      first_name: "MAXIMILIANE-JOHANNA",
      club: "BSV MÜNCHEN-WEST BOGENSPORTGEMEINSCHAFT",
    }));
    const file = path.join(screenshots, "result-list-long-groups.pdf");
    writeFileSync(file, await resultList(reportData({ groups }), { showFlags: true, flagImages: { at: flagDataUrl } }));
    renderPages(file);

    const pages = pdfTextLines(file);
    expect(pages.length).toBeGreaterThan(4);
    const total = sizes.reduce((sum, size) => sum + size, 0);
    pages.forEach((lines, page) => {
      // Only a group that does not fit in what is left of a page moves on to the next.
      const rowsEnd = Math.max(...lines.filter((line) => line.text !== "Velmora" && !line.text.startsWith("2026-")).map((line) => line.yMax));
      if (page < pages.length - 1) expect(rowsEnd, `page ${page + 1}`).toBeGreaterThan(842 * 0.6);
      expect(overlappingLines(lines), `page ${page + 1}`).toEqual([]);
      const texts = lines.map((line) => line.text);
      expect(texts, `page ${page + 1}`).toContain(`Gesamtauswertung - ${total} Einträge`);
      expect(texts, `page ${page + 1}`).toContain("Velmora");
      // Every page that holds rows shows the column heads above them.
      const heads = lines.filter((line) => line.text.split(" ").includes("Nachname"));
      const rows = lines.filter((line) => line.text.startsWith("OBERHUBER-"));
      expect(heads.length, `page ${page + 1}`).toBeGreaterThan(0);
      expect(Math.min(...rows.map((row) => row.yMin))).toBeGreaterThan(Math.min(...heads.map((head) => head.yMax)));
    });
    const words = pages.flat().flatMap((line) => line.text.split(" "));
    sizes.forEach((size, group) => {
      for (let index = 1; index <= size; index += 1) {
        expect(countOf(words.join("|") + "|", `|G${group}N${index}|`), `group ${group} entry ${index}`).toBe(1);
      }
    });
  });

  // Sizes as a tournament of 40 groups has them; each list starts with a first group of
  // another size, so that page ends fall at other places in the groups after it.
  test.each([1, 4, 9])("a group's head never stands at a page's foot or top without its rows (first group of %i)", async (first) => {
    const sizes = [first, 5, 19, 1, 7, 3, 12, 2, 9, 4, 6, 1, 14, 5, 2, 8, 3, 1, 11, 6, 4, 2, 7, 5, 3, 9, 1, 2, 6, 10, 4, 3, 8, 5, 1, 7, 2, 13, 4, 6];
    const groups = sizedGroups(sizes, (group, index) => ({
      last_name: `G${group}R${index + 1}`,
      // Some rows take two lines.
      club: index % 4 === 3 ? "Schützengilde Hohenstein-Ernstthal" : "BSV Waldhausen",
    }));
    const file = path.join(screenshots, `result-list-group-heads-${first}.pdf`);
    writeFileSync(file, await resultList(reportData({ groups })));
    renderPages(file);

    expect(pdfTextLines(file).length).toBeGreaterThan(5);
    const heads = groups.map((group) => ({ title: formatGroupTitle(group), size: group.entries.length }));
    expect(groupHeadFaults(file, heads)).toEqual([]);
  });

  const countryColumn = (showFlags: boolean) => [306, showFlags ? 356 : 341] as const;

  test.each([false, true])("cells break between words and after hyphens, inside a word only when it is wider than its column, adding no character (flags %s)", async (showFlags) => {
    const entry = reportEntry({
      last_name: "Lüdenscheidt317",
      first_name: "Anna-Maria-Theresia-Josefa",
      club: "1. SCHÜTZENSPORTVEREINIGUNG WALDENBURG118",
      country_abbreviation: "",
      country_name: "Liechtenstein",
    });
    const numbered = reportEntry({
      placement: 2500,
      last_name: "Waldenburg12345678901",
      first_name: "Waldenburg118",
      club: "BSV Liechtenstein Vaduz",
    });
    const file = path.join(screenshots, `result-list-breaks-${showFlags ? "flags" : "plain"}.pdf`);
    // Each entry in a group of its own, so the second group's title parts their rows.
    const groups = [reportGroup({ entries: [entry] }), reportGroup({ bow_class: "Compound", entries: [numbered] })];
    writeFileSync(file, await resultList(reportData({ groups }), { showFlags, flagImages: { at: flagDataUrl } }));
    renderPages(file);

    const rows = pdfWords(file).filter((word) => word.yMin < 800);
    const cell = ([start, end]: readonly [number, number], below: number, above: number) =>
      rows.filter((word) => word.xMin >= start && word.xMin < end && word.yMin >= below && word.yMin < above);
    const split = rows.find((word) => word.text === "Compound")!.yMin;
    const [firstRow, secondRow] = rows.filter((word) => word.text === "Nachname").map((head) => head.yMax);
    const cases: [readonly [number, number], number, number, string[]][] = [
      [columns.lastName, firstRow, split, ["Lüdenscheidt317"]],
      [columns.firstName, firstRow, split, ["Anna-Maria-", "Theresia-Josefa"]],
      [columns.club, firstRow, split, ["1.", "SCHÜTZENSPORT", "VEREINIGUNG", "WALDENBURG118"]],
      [countryColumn(showFlags), firstRow, split, showFlags ? ["Liech", "tenstein"] : ["Liechten", "stein"]],
      [columns.lastName, secondRow, 800, ["Walden", "burg12345678901"]],
      [columns.firstName, secondRow, 800, ["Waldenburg118"]],
      [columns.club, secondRow, 800, ["BSV", "Liechtenstein", "Vaduz"]],
    ];
    for (const [column, below, above, words] of cases) {
      const found = cell(column, below, above);
      expect(found.map((word) => word.text)).toEqual(words);
      // Each cell keeps its gap of 4 to the next column.
      for (const word of found) expect(word.xMax, word.text).toBeLessThanOrEqual(column[1] - 4 + 0.5);
    }
    // A four-digit place keeps to one line in the narrow rank column, 1.5 short of the names.
    const [place] = cell([44, 66], secondRow, 800);
    expect(place.text).toBe("2500.");
    expect(place.xMax).toBeLessThanOrEqual(66 - 1.5 + 0.5);
  });

  test("dates follow the interface language", async () => {
    await i18n.changeLanguage("en");
    const [page] = pdfPageTexts(await resultList(reportData()));
    expect(page).toContain("Waldhausen - 2026-06-14");
    expect(page).toContain("Overall Results - 0 entries");
  });
});

// Names as organisers in the region enter them: every letter here is beyond the
// standard PDF fonts' own set, next to letters of that set.
const regionalEntries = [
  ["Łukasz", "Wiśniewski", "ŁKS Łódź Łucznictwo"],
  ["Jiří", "Dvořák", "Lukostřelba Děčín"],
  ["Ondřej", "Růžička", "SK Šťastný Zdeňka"],
  ["Ivana", "Đurđević", "Streličarski Ćuprija"],
  ["Győző", "Erdős", "Bűvös Íjász"],
  ["Ștefan", "Țurcanu", "CS Brăila"],
  ["Çağrı", "Yılmaz", "İstanbul Okçuluk"],
  ["Jānis", "Bērziņš", "Žydrūnas Kęstutis"],
  ["Νίκος", "Παπαδόπουλος", "Τοξοβολία Αθήνα"],
  ["Дмитрий", "Иванов", "Лучники Софии"],
].map(([first_name, last_name, club], index) =>
  reportEntry({ placement: index + 1, first_name, last_name, club, country_abbreviation: "POL", score_total: 500 - index }),
);
const regionalReport = reportData({
  tournament_name: "Łucznicze Zawody Zgierz 2026",
  tournament_location: "Zgierz",
  tournament_organizer: "ŁKS Łódź",
  tournament_director: "Zdeněk Šťastný",
  referee: "Şükrü Öztürk",
  groups: [reportGroup({ bow_class: "Łuk klasyczny", age_class: "Seniorzy", entries: regionalEntries })],
});
const regionalTexts = [
  ...regionalEntries.flatMap((entry) => [entry.first_name, entry.last_name, entry.club]),
  "Łucznicze Zawody Zgierz 2026",
  "Veranstalter: ŁKS Łódź | Turnierleiter: Zdeněk Šťastný | Schiedsrichter: Şükrü Öztürk",
];

const standardFaces = [
  { name: "Helvetica", type: "Type 1", embedded: false, subset: false },
  { name: "Helvetica-Bold", type: "Type 1", embedded: false, subset: false },
];
const embeddedFaces = [
  { name: "LiberationSans", type: "CID TrueType", embedded: true, subset: true },
  { name: "LiberationSans-Bold", type: "CID TrueType", embedded: true, subset: true },
];
const byName = (fonts: { name: string }[]) => [...fonts].sort((a, b) => a.name.localeCompare(b.name));

describe("letters beyond the standard fonts", () => {
  test("a result list shows every name, club, title and official as stored, in the embedded face beside Helvetica", async () => {
    const file = path.join(screenshots, "result-list-regional-names.pdf");
    writeFileSync(file, await resultList(regionalReport));
    renderPages(file);

    const text = pdfDrawnText(file);
    for (const stored of [...regionalTexts, "Łuk klasyczny / Seniorzy / Weiblich"]) expect(text).toContain(stored);
    expect(byName(pdfFonts(file))).toEqual(byName([...standardFaces, ...embeddedFaces]));

    // Measured in the face they are drawn in: every word inside its column, short of the next one's gap.
    const words = pdfWords(file);
    const headsEnd = words.find((word) => word.text === "Nachname")!.yMax;
    for (const word of words.filter((word) => word.yMin > headsEnd && word.yMin < 800)) {
      const column = Object.values(columns).find(([start, end]) => word.xMin >= start && word.xMin < end);
      if (column) expect(word.xMax, word.text).toBeLessThanOrEqual(column[1] - 4 + 0.5);
    }
  });

  test("certificates show the names, club, tournament and officials as stored, fitted in the face they are drawn in", async () => {
    const long = reportEntry({
      placement: 1,
      first_name: "Αλέξανδρος-Κωνσταντίνος Χαράλαμπος",
      last_name: "Παπαδημητρόπουλος-Καραγιαννόπουλος Ιωαννίδης",
      club: "Τοξοβολικός Όμιλος Θεσσαλονίκης ".repeat(4).trim(),
    });
    const entries = [regionalEntries[0], regionalEntries[9], long];
    const file = path.join(screenshots, "certificates-regional-names.pdf");
    writeFileSync(
      file,
      await certificatesPdfBytes({
        entries,
        bowClass: "Łuk klasyczny",
        ageClass: "Seniorzy",
        gender: "Weiblich",
        tournamentData: regionalReport,
        labels: certificateLabels(t),
      }),
    );
    renderPages(file);

    const text = pdfDrawnText(file);
    for (const stored of [
      "Łukasz Wiśniewski",
      "ŁKS Łódź Łucznictwo",
      "Дмитрий Иванов",
      "Лучники Софии",
      `${long.first_name} ${long.last_name}`,
      long.club,
      "Łucznicze Zawody Zgierz 2026",
      "Zgierz - 14.06.2026",
      "Łuk klasyczny / Seniorzy / Weiblich - Österreich",
      "Zdeněk Šťastný",
      "Şükrü Öztürk",
    ]) {
      expect(text).toContain(stored);
    }
    expect(byName(pdfFonts(file))).toEqual(byName([...standardFaces, ...embeddedFaces]));
    const pages = pdfTextLines(file);
    expect(pages).toHaveLength(3);
    pages.forEach((lines, page) => {
      expect(overlappingLines(lines), `page ${page + 1}`).toEqual([]);
      for (const line of lines) expect(line.xMin >= 25 && line.xMax <= 842 - 25, line.text).toBe(true);
    });
  });

  test("a list the standard fonts can draw embeds no font, letters entered apart from their accents included", async () => {
    const group = reportGroup({ entries: [reportEntry({ last_name: "Mu\u0308ller", first_name: "Jörg", club: "Bogensport Straße" })] });
    const file = path.join(screenshots, "result-list-standard-fonts.pdf");
    writeFileSync(file, await resultList(reportData({ groups: [group] })));
    expect(byName(pdfFonts(file))).toEqual(standardFaces);
    expect(pdfDrawnText(file)).toContain("Müller Jörg Bogensport Straße");
  });

  test("a character no face has shows as a box, the rest of its text as entered", async () => {
    const group = reportGroup({ entries: [reportEntry({ last_name: "𓂀 Wei", first_name: "Ana", club: "Bogen 🏹 Club" })] });
    const file = path.join(screenshots, "result-list-missing-characters.pdf");
    writeFileSync(file, await resultList(reportData({ groups: [group] })));
    const text = pdfDrawnText(file);
    expect(text).toContain("□ Wei Ana Bogen □ Club");
  });
});

// Names, clubs, classes and the tournament's texts in the scripts the Latin faces lack:
// Georgian and Armenian drawn in DejaVu Sans, Arabic in Noto Sans Arabic, Chinese,
// Japanese and Korean in Noto Sans CJK, beside Latin letters in Liberation Sans and Helvetica.
const scriptEntries = [
  ["ნიკოლოზ", "ბერიძე", "თბილისის მშვილდოსნები"],
  ["محمد", "العلي", "نادي الرماية العربي"],
  ["Արամ", "Պետրոսյան", "Երևանի աղեղնավորներ"],
  ["伟", "王", "北京射箭俱乐部"],
  ["翔太", "佐藤", "和弓クラブ 東京"],
  ["민준", "김", "서울 양궁 클럽"],
  ["Ruth", "Unterköfler ჯავახიშვილი", "Rafflenbeul Flößer Łódź"],
].map(([first_name, last_name, club], index) =>
  reportEntry({ placement: index + 1, first_name, last_name, club, country_name: "საქართველო", country_abbreviation: "" }),
);
// A Korean club wider than its column, with no blank to break at.
const unbrokenClub = "서울특별시양궁협회클럽";
const scriptClasses = { bowClass: "和弓 Yumi", ageClass: "სენიორები" };
const scriptReport = reportData({
  tournament_name: "თბილისის თასი 2026 弓道",
  tournament_location: "Երևան",
  tournament_organizer: "Աղեղ ակումբ",
  tournament_director: "김서연",
  referee: "山田花子",
  groups: [
    reportGroup({
      bow_class: scriptClasses.bowClass,
      age_class: scriptClasses.ageClass,
      entries: [...scriptEntries, reportEntry({ placement: 8, first_name: "지호", last_name: "이", club: unbrokenClub })],
    }),
  ],
});
const scriptFaces = [
  { name: "DejaVuSans", type: "CID TrueType", embedded: true, subset: true },
  { name: "DejaVuSans-Bold", type: "CID TrueType", embedded: true, subset: true },
  { name: "NotoSansArabic-Regular", type: "CID TrueType", embedded: true, subset: true },
  { name: "NotoSansCJKsc-Regular", type: "CID Type 0C", embedded: true, subset: true },
  { name: "NotoSansCJKsc-Bold", type: "CID Type 0C", embedded: true, subset: true },
];
const withoutRepeats = (fonts: { name: string }[]) => byName([...new Map(fonts.map((font) => [font.name, font])).values()]);

describe.each(["de", "en"] as const)("scripts beyond the Latin faces, %s", (language) => {
  test("the result list shows every text letter for letter inside its column, in the face that has its letters", async () => {
    await i18n.changeLanguage(language);
    const file = path.join(screenshots, `result-list-scripts-${language}.pdf`);
    writeFileSync(file, await resultList(scriptReport));
    renderPages(file);

    const text = pdfReadText(file);
    const found = pdfSearchable(file);
    for (const stored of [
      ...scriptEntries.flatMap((entry) => [entry.first_name, entry.last_name, entry.club]),
      scriptReport.tournament_name,
      `${formatGroupTitle(scriptReport.groups[0])} `,
      `${t("tournament.organizer")}: Աղեղ ակումբ | ${t("tournament.tournamentDirector")}: 김서연 | ${t("tournament.referee")}: 山田花子`,
    ]) {
      expect(found(stored), stored).toBe(true);
    }
    // Found by a search as typed: no ligature stands for "fl" or "ff".
    expect(text).not.toMatch(/[\ufb00-\ufb06]/u);
    expect(text).not.toContain("□");
    // Broken between two syllables, without a hyphen, which the Korean face would draw as a box.
    expect(pdfDrawnText(file).replaceAll(" ", "")).toContain(unbrokenClub);
    expect(pdfMissingGlyphs(readFileSync(file))).toBe(0);
    expect(withoutRepeats(pdfFonts(file))).toEqual(byName([...standardFaces, ...embeddedFaces, ...scriptFaces]));

    const words = pdfWords(file);
    const headsEnd = words.find((word) => word.text === t("scoring.total"))!.yMax;
    const inColumns = words.filter((word) => word.yMin > headsEnd && word.yMin < 800);
    for (const word of inColumns) {
      const column = Object.values(columns).find(([start, end]) => word.xMin >= start - 0.5 && word.xMin < end);
      if (column) expect(word.xMax, word.text).toBeLessThanOrEqual(column[1] - 4 + 0.5);
    }
    pdfTextLines(file).forEach((lines, page) => expect(overlappingLines(lines), `page ${page + 1}`).toEqual([]));
  });

  test("certificates show names, club, classes and the tournament's texts letter for letter inside the frame", async () => {
    await i18n.changeLanguage(language);
    const entries = [scriptEntries[0], scriptEntries[1], scriptEntries[5], scriptEntries[3], scriptEntries[6]];
    const file = path.join(screenshots, `certificates-scripts-${language}.pdf`);
    writeFileSync(
      file,
      await certificatesPdfBytes({
        entries,
        ...scriptClasses,
        gender: t("participant.genderMale"),
        tournamentData: scriptReport,
        labels: certificateLabels(t),
      }),
    );
    renderPages(file);

    const text = pdfReadText(file);
    const found = pdfSearchable(file);
    for (const stored of [
      ...entries.flatMap((entry) => [`${entry.first_name} ${entry.last_name}`, entry.club]),
      `${scriptClasses.bowClass} / ${scriptClasses.ageClass} / ${t("participant.genderMale")} - საქართველო`,
      scriptReport.tournament_name,
      "Երևան - ",
      "김서연",
      "山田花子",
    ]) {
      expect(found(stored), stored).toBe(true);
    }
    expect(text).not.toMatch(/[\ufb00-\ufb06]/u);
    expect(text).not.toContain("□");
    expect(pdfMissingGlyphs(readFileSync(file))).toBe(0);
    const pages = pdfTextLines(file);
    expect(pages).toHaveLength(entries.length);
    pages.forEach((lines, page) => {
      expect(overlappingLines(lines), `page ${page + 1}`).toEqual([]);
      for (const line of lines) {
        expect(line.xMin >= 25 && line.xMax <= 842 - 25 && line.yMin >= 25 && line.yMax <= 595 - 25, line.text).toBe(true);
      }
    });
  });
});

describe("certificates", () => {
  const group = rankedGroup(2);
  const certificates = (report: ReportData, entries = group.entries) =>
    certificatesPdfBytes({
      entries,
      bowClass: group.bow_class,
      ageClass: group.age_class,
      gender: group.gender,
      tournamentData: report,
      labels: certificateLabels(t),
    });

  test("one A4 landscape page per entry, in order, with placement, name, classes and scores", async () => {
    const bytes = await certificates(reportData());
    const pages = pdfPageTexts(bytes);
    expect(pdfMediaBoxes(bytes)).toEqual(["0 0 842 595", "0 0 842 595"]);
    expect(pages).toHaveLength(2);
    expect(pages[0]).toContain("URKUNDE3D Bogenschießen");
    expect(pages[0]).toContain("Frühjahrsturnier");
    expect(pages[0]).toContain("Waldhausen - 14.06.2026");
    expect(pages[0]).toContain("1. Platz");
    expect(pages[0]).toContain("Anna Schütze1");
    expect(pages[0]).toContain("Recurve / Erwachsene / Weiblich - Österreich");
    expect(pages[0]).toContain("400 Punkte20er R1: 5 | 18er R1: 4 | 20er R2: 3 | 18er R2: 2");
    expect(pages[0]).toContain("Eva BergTurnierleiter14.06.2026Jan RothSchiedsrichter");
    expect(pages[1]).toContain("2. Platz");
    expect(pages[1]).toContain("Anna Schütze2");
    expect(pages[1]).toContain("399 Punkte");
  });

  // Each page inside its inner frame, 25 from the edges, and the flow above the footer's signature lines.
  test("long texts take smaller type and more lines, and every entry keeps one page to itself", async () => {
    const long = "W".repeat(300);
    const issueSized = reportEntry({
      placement: 1,
      first_name: "Maximiliane-Johanna Friederike Wilhelmine Sophia Abc",
      last_name: "Oberhuber-Schützenmeister von Hohenstein-Ernstthal Waldb",
      club: `${"Schützengilde Hohenstein-Ernstthal Bogensportgemeinschaft e.V. Abteilung Traditionelles Bogenschießen ".repeat(2)}`.slice(0, 150),
      count_20s_r1: 9999,
      count_18s_r1: 9999,
      count_20s_r2: 9999,
      count_18s_r2: 9999,
      score_total: 99999,
    });
    const oneWord = reportEntry({ placement: 2, first_name: long, last_name: long, club: long });
    const report = reportData({
      tournament_name: "Internationales 3D-Bogenturnier ".repeat(6),
      tournament_location: "Hohenstein-Ernstthal ".repeat(10),
      tournament_director: "Maximiliane-Johanna Oberhuber-Schützenmeister von Hohenstein",
      referee: long,
    });
    const file = path.join(screenshots, "certificates-long-texts.pdf");
    writeFileSync(file, await certificates(report, [issueSized, oneWord, reportEntry({ placement: 3 })]));
    renderPages(file);

    const pages = pdfTextLines(file);
    expect(pages).toHaveLength(3);
    pages.forEach((lines, page) => {
      expect(overlappingLines(lines), `page ${page + 1}`).toEqual([]);
      for (const line of lines) {
        expect(line.xMin >= 25 && line.xMax <= 842 - 25 && line.yMin >= 25 && line.yMax <= 595 - 25, line.text).toBe(true);
      }
      const footerTop = Math.min(...lines.filter((line) => line.text === "14.06.2026" || line.text.includes("Turnierleiter")).map((line) => line.yMin));
      const scoreDetails = lines.find((line) => line.text.startsWith("20er R1:"));
      expect(scoreDetails!.yMax, `page ${page + 1}`).toBeLessThan(footerTop - 10);
    });
    // Long names and clubs break between their words and show whole; a text too long
    // for the page even in small type shows what fits and ends in "…".
    const firstPage = pages[0].map((line) => line.text).join(" ");
    expect(firstPage).toContain(`${issueSized.first_name} ${issueSized.last_name}`);
    expect(firstPage).toContain(issueSized.club);
    expect(pages[1].filter((line) => line.text.startsWith("WWW") && line.text.endsWith("…")).length).toBeGreaterThan(0);
  });
});
