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
import { countOf, overlappingLines, pdfImagesDrawn, pdfMediaBoxes, pdfPageTexts, pdfTextLines, renderPages } from "./pdf-text";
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
  const certificates = (report: ReportData) =>
    renderCertificatesPdf({
      entries: group.entries,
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
});
