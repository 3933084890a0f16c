import { describe, expect, test } from "vitest";
import { safeFileName } from "@/shell/file-paths";

const bytes = (text: string) => new TextEncoder().encode(text).length;
const letters = (text: string) => [...new Intl.Segmenter(undefined, { granularity: "grapheme" }).segment(text)].map(({ segment }) => segment);

describe("proposed file names", () => {
  test.each([
    ["Gesamtauswertung_Herbstcup 2026.pdf", "Gesamtauswertung_Herbstcup 2026.pdf"],
    ["Urkunden_Recurve / Herren: Finale?.pdf", "Urkunden_Recurve _ Herren_ Finale_.pdf"],
  ])("%s is proposed as %s", (name, proposed) => {
    expect(safeFileName(name)).toBe(proposed);
  });

  // A tournament name of Tamil or Devanagari letters takes three bytes each.
  test.each([
    ["Tamil", `Gesamtauswertung_${"தமிழ்நாடு மாநில வில்வித்தை சங்கம் ".repeat(6)}.pdf`, ".pdf"],
    ["Devanagari", `${"अखिल भारतीय धनुर्विद्या प्रतियोगिता ".repeat(6)}_Teilnehmerliste_2026-06-14.xlsx`, ".xlsx"],
    ["Latin", `Urkunden_${"Blankbogen Langbogen ".repeat(20)}.pdf`, ".pdf"],
  ])("a long %s name is cut to whole letters before its extension, short enough to be written", (_, name, extension) => {
    const proposed = safeFileName(name);
    expect(bytes(proposed)).toBeLessThanOrEqual(200);
    expect(bytes(proposed)).toBeGreaterThan(150);
    expect(proposed.endsWith(extension)).toBe(true);
    const stem = proposed.slice(0, -extension.length);
    expect(stem).toBe(stem.trimEnd());
    expect(letters(name).slice(0, letters(stem).length).join("")).toBe(stem);
  });
});
