// @vitest-environment node
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, describe, expect, test } from "vitest";
import type { ReportData } from "@/api/types";
import { certificateLabels, resultsLabels } from "@/pages/reports/pdf/labels";
import { renderCertificatesPdf, renderResultsPdf } from "@/pages/reports/pdf/render";
import { toStandardFontText } from "@/pages/reports/pdf/standard-font-text";
import { i18n } from "@/shell/i18n";
import { countOf, overlappingLines, pdfImagesDrawn, pdfMediaBoxes, pdfPageTexts, pdfTextLines, pdfWords, renderPages } from "./pdf-text";
import { rankedGroup, reportData, reportEntry, reportGroup } from "./report-fixture";

const flagDataUrl = `data:image/png;base64,${readFileSync(new URL("../../web/public/flags/at.png", import.meta.url)).toString("base64")}`;

const t = (key: string) => i18n.t(key);

// The documents are kept beside the end-to-end screenshots, to be looked at.
const screenshots =
  process.env.VELMORA_SCREENSHOTS ?? fileURLToPath(new URL("../../build/screenshots", import.meta.url));
mkdirSync(screenshots, { recursive: true });

function resultList(report: ReportData, { showFlags = false, flagImages = {} } = {}) {
  return renderResultsPdf({ reportData: report, showFlags, flagImages, labels: resultsLabels(t, t("report.overall")) });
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
    const groups = sizes.map((size, group) =>
      reportGroup({
        bow_class: `Klasse${group}`,
        entries: Array.from({ length: size }, (_, index) =>
          reportEntry({
            placement: index + 1,
            last_name: `OBERHUBER-SCHÜTZENMEISTER G${group}N${index + 1}`,
            first_name: "MAXIMILIANE-JOHANNA",
            club: "BSV MÜNCHEN-WEST BOGENSPORTGEMEINSCHAFT",
          }),
        ),
      }),
    );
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

  // Row cells start 44 from the page edge: rank 22, three text columns of 80, country 35 (50 with flags).
  const columns = { lastName: [66, 146], firstName: [146, 226], club: [226, 306] } as const;
  const countryColumn = (showFlags: boolean) => [306, showFlags ? 356 : 341] as const;

  test.each([false, true])("cells break between words, inside a word only when it is wider than its column (flags %s)", async (showFlags) => {
    const entry = reportEntry({
      last_name: "Lüdenscheidt317",
      first_name: "Anna-Maria-Theresia-Josefa",
      club: "1. SCHÜTZENSPORTVEREINIGUNG WALDENBURG118",
      country_abbreviation: "",
      country_name: "Liechtenstein",
    });
    const numbered = reportEntry({ last_name: "Waldenburg12345678901", first_name: "Waldenburg118", club: "BSV Liechtenstein Vaduz" });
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
      [columns.firstName, firstRow, split, ["Anna-Maria-Theresia-", "Josefa"]],
      [columns.club, firstRow, split, ["1.", "SCHÜTZENSPORT-", "VEREINIGUNG", "WALDENBURG118"]],
      [countryColumn(showFlags), firstRow, split, ["Liech-", "tenstein"]],
      [columns.lastName, secondRow, 800, ["Walden-", "burg12345678901"]],
      [columns.firstName, secondRow, 800, ["Waldenburg118"]],
      [columns.club, secondRow, 800, ["BSV", "Liechtenstein", "Vaduz"]],
    ];
    for (const [column, below, above, words] of cases) {
      const found = cell(column, below, above);
      expect(found.map((word) => word.text)).toEqual(words);
      for (const word of found) expect(word.xMax, word.text).toBeLessThanOrEqual(column[1] + 0.5);
    }
  });

  test("dates follow the interface language", async () => {
    await i18n.changeLanguage("en");
    const [page] = pdfPageTexts(await resultList(reportData()));
    expect(page).toContain("Waldhausen - 2026-06-14");
    expect(page).toContain("Overall Results - 0 entries");
  });
});

describe("names beyond the standard fonts", () => {
  test.each([
    ["Müller-Øberg", "Müller-Øberg"],
    ["Šťastný", "Šťastný".replace("ť", "t")],
    ["Łukasiewicz", "Lukasiewicz"],
    ["Дима", "????"],
    ["—", "—"],
    ["Bogen 🏹", "Bogen ?"],
  ])("%s is drawn as %s", (name, drawn) => expect(toStandardFontText(name)).toBe(drawn));

  test("a document with such names renders them in their drawable form", async () => {
    const group = reportGroup({ entries: [reportEntry({ last_name: "Łukasiewicz", first_name: "Дима" })] });
    const [page] = pdfPageTexts(await resultList(reportData({ groups: [group] })));
    expect(page).toContain("1.Lukasiewicz????BSV Waldhausen");
  });
});

describe("certificates", () => {
  const group = rankedGroup(2);
  const certificates = (report: ReportData, entries = group.entries) =>
    renderCertificatesPdf({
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
