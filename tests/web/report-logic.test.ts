import { afterEach, describe, expect, test, vi } from "vitest";
import { buildChartData, chartPalette, classComparisonHeight, longestLabel, paletteColor, scoreAxisLabels, slantsLabels } from "@/pages/reports/chart-data";
import { topThreeText } from "@/pages/reports/certificates-tab";
import { certificatesFileName, resultListFileName } from "@/pages/reports/file-names";
import { createFlagImageCache } from "@/pages/reports/flag-images";
import { formatGroupTitle } from "@/pages/reports/group-title";
import { addReportPiece, reportPieces } from "@/pages/reports/report-pieces";
import { planPrintedPages } from "@/pages/reports/printed-pages";
import { rankedGroup, reportData, reportEntry, reportGroup } from "./report-fixture";

describe("group titles and file names", () => {
  test.each([
    [{ bow_class: "Recurve", age_class: "Erwachsene", gender: "Weiblich" }, "Recurve / Erwachsene / Weiblich", "Urkunden_Recurve_Erwachsene_Weiblich.pdf"],
    [{ bow_class: "Recurve", age_class: "—", gender: "Unknown" }, "Recurve / — / Unknown", "Urkunden_Recurve_—_Unknown.pdf"],
    [{ bow_class: "Blank", age_class: "", gender: "Male" }, "Blank / Male", "Urkunden_Blank_Male.pdf"],
    [{ bow_class: "Blank", age_class: "", gender: "" }, "Blank", "Urkunden_Blank.pdf"],
  ])("%o", (key, title, fileName) => {
    const group = reportGroup(key);
    expect(formatGroupTitle(group)).toBe(title);
    expect(certificatesFileName("Urkunden", group)).toBe(fileName);
  });

  test("characters a file name cannot hold become underscores; the rest stays as it is", () => {
    expect(resultListFileName("Gesamtauswertung", "Herbst/Winter-Cup 2026")).toBe("Gesamtauswertung_Herbst_Winter-Cup 2026.pdf");
    expect(resultListFileName("Overall Results", 'Cup: "Süd" <A|B>?*\\')).toBe("Overall Results_Cup_ _Süd_ _A_B____.pdf");
    expect(certificatesFileName("Urkunden", reportGroup({ bow_class: "Blank/Instinktiv", age_class: "U18", gender: "" }))).toBe(
      "Urkunden_Blank_Instinktiv_U18.pdf",
    );
  });
});

describe("report groups handed over in pieces", () => {
  test.each([
    [[], 0],
    [[0], 1],
    [[3], 1],
    [[4], 2],
    [[1, 0, 2], 1],
    [[2, 0, 0, 2], 2],
    [[9, 0, 1, 4], 5],
  ])("groups of %j entries in pieces of three come back whole from %i pieces", (sizes, pieceCount) => {
    const groups = sizes.map((count, index) => rankedGroup(count, { bow_class: `Klasse ${index}` }));
    const pieces = reportPieces(structuredClone(groups), 3);
    expect(pieces).toHaveLength(pieceCount);
    for (const piece of pieces) {
      expect(piece.groups.reduce((total, group) => total + group.entries.length, 0)).toBeLessThanOrEqual(3);
    }
    const joined: typeof groups = [];
    for (const piece of structuredClone(pieces)) addReportPiece(joined, piece);
    expect(joined).toEqual(groups);
  });
});

describe("chart data", () => {
  const withTotals = (...totals: number[]) =>
    reportGroup({ entries: totals.map((score_total) => reportEntry({ score_total })) });

  test("one item per group: title, bow class, count, rounded mean and best total", () => {
    const items = buildChartData(
      reportData({ groups: [withTotals(301, 300, 300), withTotals(301, 300), withTotals()] }),
    );
    expect(items.map((item) => [item.participants, item.avgScore, item.topScore])).toEqual([
      [3, 300, 301],
      [2, 301, 301],
      [0, 0, 0],
    ]);
    expect(items[0]).toMatchObject({ name: "Recurve / Erwachsene / Weiblich", shortName: "Recurve" });
    expect(buildChartData(null)).toEqual([]);
  });

  test("colours repeat after eight; sizes follow the number of groups", () => {
    expect(paletteColor(8)).toBe(chartPalette[0]);
    expect(paletteColor(9)).toBe(chartPalette[1]);
    expect([6, 7].map(classComparisonHeight)).toEqual([300, 350]);
    expect([6, 7].map(slantsLabels)).toEqual([false, true]);
  });

  // Labels 10 pixels wide per letter.
  test.each([
    ["six that fit stand upright", 6, 5, 100, { angle: 0, height: 30, fontSize: 11 }],
    ["seven turn, though they would fit", 7, 5, 100, { angle: -30, height: 60 }],
    ["six too wide for their room turn, and get the room they reach down", 6, 11, 100, { angle: -30, height: 73 }],
    ["turned labels closer than a line stand on end", 40, 8, 20, { angle: -90, height: 88, fontSize: 11 }],
    ["where even those would touch, they get smaller and every group keeps its label", 80, 8, 9, { angle: -90, height: 61, fontSize: 7.2 }],
    ["labels longer than the longest end in an ellipsis, so the plot keeps its height", 75, 40, 9, { angle: -90, height: 80, fontSize: 7.2 }],
  ])("%s", (_, count, letters, band, layout) => {
    const labels = Array.from({ length: count }, () => "x".repeat(letters));
    const drawn = scoreAxisLabels(labels, band, (label) => label.length * 10);
    expect(drawn).toMatchObject(layout);
    expect(drawn.texts).toHaveLength(count);
    for (const text of drawn.texts) expect(text).toBe(letters * 10 <= longestLabel ? labels[0] : `${"x".repeat(longestLabel / 10 - 1)}…`);
  });
});

test("the certificate list names the first three of a group", () => {
  expect(topThreeText(rankedGroup(2).entries)).toBe("Top 3: 1. Anna Schütze1, 2. Anna Schütze2");
  expect(topThreeText(rankedGroup(5).entries)).toBe("Top 3: 1. Anna Schütze1, 2. Anna Schütze2, 3. Anna Schütze3");
});

describe("flag images", () => {
  afterEach(() => vi.unstubAllGlobals());

  test("each distinct code is fetched once; a code that fails or is answered with no picture is left out", async () => {
    // The page's own Blob, which the page's FileReader reads; a code without a
    // picture gets the host page, as the asset server answers unknown paths.
    const fetchMock = vi.fn(async (path: string) => ({
      ok: path !== "/flags/xx.png",
      blob: async () =>
        path === "/flags/zz.png" ? new Blob(["<html>"], { type: "text/html" }) : new Blob(["png"], { type: "image/png" }),
    }));
    vi.stubGlobal("fetch", fetchMock);
    const report = reportData({
      groups: [
        reportGroup({ entries: [reportEntry({ country_flag_code: "at" }), reportEntry({ country_flag_code: "xx" })] }),
        reportGroup({ entries: [reportEntry({ country_flag_code: "at" }), reportEntry({ country_flag_code: null })] }),
        reportGroup({ entries: [reportEntry({ country_flag_code: "zz" })] }),
      ],
    });
    const cache = createFlagImageCache();
    const images = await cache.collectFlagImages(report);
    expect(Object.keys(images)).toEqual(["at"]);
    expect(images.at).toMatch(/^data:image\/png;base64,/);
    await cache.collectFlagImages(report);
    expect(fetchMock.mock.calls.map(([path]) => path).sort()).toEqual([
      "/flags/at.png",
      "/flags/xx.png",
      "/flags/xx.png",
      "/flags/zz.png",
      "/flags/zz.png",
    ]);
  });
});

describe("printed pages", () => {
  // Pages of 100, groups with a head of 10, rows of 10 unless told, a gap of 5 below each group.
  const group = (rows: number, height = 10) => ({ head: 10, rows: Array<number>(rows).fill(height), gap: 5 });
  const block = (start: number, end: number, newPage: boolean) => ({ start, end, newPage });

  test.each([
    ["groups that fit where they are stay whole", 0, [group(3), group(4)], [[block(0, 3, false)], [block(0, 4, false)]]],
    // The second fits no more under the first: the engine moves it whole, and the third finds no room under it.
    ["a group that fits a page is never split", 0, [group(6), group(8), group(12)], [[block(0, 6, false)], [block(0, 8, false)], [block(0, 9, true), block(9, 12, true)]]],
    ["a long group fills the rest of the page, then each page anew", 30, [group(25)], [[block(0, 6, false), block(6, 15, true), block(15, 24, true), block(24, 25, true)]]],
    ["a title never stands with fewer than three rows at a page foot", 62, [group(20)], [[block(0, 9, true), block(9, 18, true), block(18, 20, true)]]],
    ["a row taller than a page goes alone", 0, [{ head: 10, rows: [20, 150, 20], gap: 0 }], [[block(0, 1, false), block(1, 2, true), block(2, 3, true)]]],
  ])("%s", (_, top, groups, blocks) => {
    expect(planPrintedPages(top, groups, 100)).toEqual(blocks);
  });
});
