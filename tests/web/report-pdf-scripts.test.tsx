// @vitest-environment node
import { writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import bidiFactory from "bidi-js";
import { describe, expect, test } from "vitest";
import { certificateLabels, resultsLabels } from "@/pages/reports/pdf/labels";
import { certificatesPdfBytes, resultsPdfBytes } from "@/pages/reports/pdf/pdf-bytes";
import { i18n } from "@/shell/i18n";
import { pdfFonts, pdfMissingGlyphs, pdfReadText, pdfSearchable, pdfWords, renderPages } from "./pdf-text";
import { reportData, reportEntry, reportGroup } from "./report-fixture";

const t = (key: string) => i18n.t(key);
const screenshots = process.env.VELMORA_SCREENSHOTS ?? fileURLToPath(new URL("../../build/screenshots", import.meta.url));

// Names as organisers at international events enter them: conjuncts, vowel signs
// before and above their consonant, Thai's marks, Urdu's and Persian's letters, Arabic's
// lam-alef drawn as one, right-to-left clubs with Latin letters and digits, ideographs and hangul beyond the
// everyday sets, half-width kana, Yoruba's marks on their letters.
const names = [
  ["अर्जुन", "क्षत्रिय", "दिल्ली तीरंदाज़ी क्लब"],
  ["রবীন্দ্র", "চক্রবর্তী", "ঢাকা তীরন্দাজ সংঘ"],
  ["கார்த்திக்", "சுப்பிரமணியம்", "சென்னை வில்வித்தை"],
  ["สมชาย", "ศรีสุข", "สโมสรยิงธนู กรุงเทพ"],
  ["عمران", "ہاشمی", "پشاور تیر اندازی کلب"],
  ["زهره", "گلستانی", "باشگاه ژیان"],
  ["דוד", "כהן", "מועדון 3D חיפה"],
  ["سارة", "الخطيب", "نادي الرماية ٢٠٢٦ فريق 3D رقم 7"],
  ["صلاح", "بلال", "نادي السلام"],
  ["喆", "髙﨑", "ｶﾀｶﾅ 堃 𠮷田"],
  ["똠", "쌰", "서울 클럽"],
  ["Ọlájídé", "Adébáyọ̀", "Ẹ́gbẹ́ Ọ̀yọ́"],
  ["Ana", "Lopes", "Arco 👨‍👩‍👧 🏹 Clube"],
];
const entries = names.map(([first_name, last_name, club], index) => reportEntry({ placement: index + 1, first_name, last_name, club }));
// No face has the emoji: each cluster is one box, whatever its code points.
const drawnClub = (club: string) => club.replace("👨‍👩‍👧", "□").replace("🏹", "□");
const report = reportData({ groups: [reportGroup({ bow_class: "Recurve", entries })] });

const bidi = bidiFactory();
// The words of a line left to right as the bidirectional algorithm orders it, each word's letters as drawn.
const visualWords = (line: string, direction: "ltr" | "rtl") =>
  bidi.getReorderedString(line, bidi.getEmbeddingLevels(line, direction)).split(" ").filter(Boolean);

// The lines of an entry's text in a column, top to bottom, each its words left to right:
// the text's words between the middles of its row's rank and the ranks around it.
function cellLines(file: string, [start, end]: readonly [number, number], placement: number, text: string[]) {
  const words = pdfWords(file);
  const rank = (place: number) => words.find((word) => word.xMin < 66 && word.text === `${place}.`);
  const middle = (place: number) => {
    const word = rank(place);
    return word && (word.yMin + word.yMax) / 2;
  };
  const [above, at, below] = [middle(placement - 1) ?? 0, middle(placement)!, middle(placement + 1) ?? 842];
  const inCell = words.filter(
    (word) => text.includes(word.text) && word.xMin >= start && word.xMin < end && word.yMax > (above + at) / 2 && word.yMin < (at + below) / 2,
  );
  // By the words' middles: faces of other scripts give a word a taller box than Latin letters'.
  const lines = new Map<number, typeof inCell>();
  for (const word of inCell) {
    const middle = (word.yMin + word.yMax) / 2;
    const key = [...lines.keys()].find((y) => Math.abs(y - middle) < 5) ?? middle;
    lines.set(key, [...(lines.get(key) ?? []), word]);
  }
  return [...lines.entries()].sort(([a], [b]) => a - b).map(([, line]) => line.sort((a, b) => a.xMin - b.xMin).map((word) => word.text));
}

const clubColumn = [226, 306] as const;

describe("names of every script", () => {
  test("the result list draws every letter as entered, shaped in its script's face, each cell in its own direction", async () => {
    const file = path.join(screenshots, "result-list-every-script.pdf");
    const bytes = await resultsPdfBytes({ reportData: report, showFlags: false, flagImages: {}, labels: resultsLabels(t, t("report.overall")) });
    writeFileSync(file, bytes);
    renderPages(file);

    const text = pdfReadText(file);
    const found = pdfSearchable(file);
    for (const [first, last, club] of names) {
      for (const stored of [first, last]) expect(found(stored), stored).toBe(true);
      for (const word of drawnClub(club).split(" ")) expect(text, word).toContain(word);
    }
    expect(text.match(/□/g)).toHaveLength(2);
    expect(pdfMissingGlyphs(bytes)).toBe(0);
    const fonts = new Set(pdfFonts(file).map((font) => font.name));
    for (const face of ["Devanagari", "Bengali", "Tamil", "Thai", "Arabic"]) expect(fonts.has(`NotoSans${face}-Regular`), face).toBe(true);

    // A right-to-left club reads from its first strong letter; wrapped, each line is ordered on its own.
    for (const { club, placement } of entries.filter((entry) => /[\u0590-\u06ff]/u.test(entry.club))) {
      const logical = club.split(" ");
      const lines = cellLines(file, clubColumn, placement, visualWords(club, "rtl"));
      expect(lines.flat()).toHaveLength(logical.length);
      let taken = 0;
      for (const line of lines) {
        expect(line, club).toEqual(visualWords(logical.slice(taken, taken + line.length).join(" "), "rtl"));
        taken += line.length;
      }
    }
  });

  test("certificates draw names of every script as entered", async () => {
    const shown = [entries[0], entries[4], entries[3]];
    const file = path.join(screenshots, "certificates-every-script.pdf");
    const bytes = await certificatesPdfBytes({
      entries: shown,
      bowClass: "धनुष",
      ageClass: "ছাত্র",
      gender: "ชาย",
      tournamentData: reportData({ tournament_name: "कप ٢٠٢٦ சென்னை", referee: "ہاشمی" }),
      labels: certificateLabels(t),
    });
    writeFileSync(file, bytes);
    renderPages(file);

    const found = pdfSearchable(file);
    for (const stored of [...shown.flatMap((entry) => [`${entry.first_name} ${entry.last_name}`, entry.club]), "धनुष / ছাত্র / ชาย", "ہاشمی"]) {
      expect(found(stored), stored).toBe(true);
    }
    expect(pdfReadText(file)).not.toContain("□");
    expect(pdfMissingGlyphs(bytes)).toBe(0);
  });

  test("a group's title too long for its bar wraps beside the count, which keeps its room", async () => {
    const title = "Traditioneller Langbogen mit Holzpfeilen nach alter Art / Erwachsene über fünfzig / Männlich";
    const file = path.join(screenshots, "result-list-long-title.pdf");
    const group = reportGroup({ bow_class: title, age_class: "", gender: "", entries: [reportEntry()] });
    writeFileSync(file, await resultsPdfBytes({ reportData: reportData({ groups: [group] }), showFlags: false, flagImages: {}, labels: resultsLabels(t, t("report.overall")) }));
    renderPages(file);

    const words = pdfWords(file);
    const count = words.findLast((word) => word.text === "Einträge")!;
    const number = words.find((word) => word.text === "1" && Math.abs(word.yMax - count.yMax) < 1)!;
    const titleWords = words.filter((word) => title.split(" ").includes(word.text) && word.yMin > count.yMin - 20 && word.yMin < count.yMax + 20);
    expect(titleWords.map((word) => word.text).join(" ")).toBe(title);
    expect(new Set(titleWords.map((word) => Math.round(word.yMax))).size).toBeGreaterThan(1);
    for (const word of titleWords) expect(word.xMax, word.text).toBeLessThan(number.xMin - 4);
  });
});
