import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, test } from "vitest";
import { filterFlagCodes, flagCodes } from "@/components/flags/flag-codes";

const flagsDir = join(__dirname, "..", "..", "web", "public", "flags");

describe("flag picker filter", () => {
  test.each([
    { filter: "", count: 254 },
    { filter: "gb", count: 5 },
    { filter: "GB", count: 5 },
    { filter: "-", count: 4 },
    { filter: " gb", count: 0 },
    { filter: "de", count: 1 },
  ])("'$filter' offers $count codes", ({ filter, count }) => {
    expect(filterFlagCodes(filter)).toHaveLength(count);
  });

  test("gb offers gb and its four parts in list order", () => {
    expect(filterFlagCodes("gb")).toEqual(["gb", "gb-eng", "gb-nir", "gb-sct", "gb-wls"]);
  });
});

describe("flag codes and images", () => {
  test("the codes are unique and in ascending code-point order", () => {
    const sorted = [...flagCodes].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
    expect(flagCodes).toEqual(sorted);
    expect(new Set(flagCodes).size).toBe(254);
  });

  // The reports embed the images as raster data: each must be a real PNG 40 px wide.
  test("every code has a PNG image 40 px wide", () => {
    const wrong = flagCodes.filter((code) => {
      const png = readFileSync(join(flagsDir, `${code}.png`));
      const signature = png.subarray(1, 4).toString("latin1");
      return signature !== "PNG" || png.readUInt32BE(16) !== 40;
    });
    expect(wrong).toEqual([]);
  });
});
