// The text of a PDF file with its boxes in points, as poppler reads it
// (pdftotext -bbox-layout and -bbox), for checks of a document's layout.
import { execFileSync } from "node:child_process";

const pdftotext = (args, file) => execFileSync("pdftotext", [...args, file, "-"], { encoding: "utf8", maxBuffer: 1 << 28 });

const decodeEntities = (text) =>
  text.replaceAll("&lt;", "<").replaceAll("&gt;", ">").replaceAll("&quot;", '"').replaceAll("&amp;", "&");

const box = (xMin, yMin, xMax, yMax) => ({ xMin: Number(xMin), yMin: Number(yMin), xMax: Number(xMax), yMax: Number(yMax) });

/** The text lines of each page, each { text, xMin, yMin, xMax, yMax }. */
export function pdfTextLines(file) {
  return pdftotext(["-bbox-layout"], file)
    .split("<page ")
    .slice(1)
    .map((page) =>
      [...page.matchAll(/<line xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([\s\S]*?)<\/line>/g)].map(
        ([, xMin, yMin, xMax, yMax, words]) => ({
          text: [...words.matchAll(/<word[^>]*>([^<]*)<\/word>/g)].map(([, word]) => decodeEntities(word)).join(" "),
          ...box(xMin, yMin, xMax, yMax),
        }),
      ),
    );
}

/** Every word of the file, each { page, text, xMin, yMin, xMax, yMax }, pages counted from 1. */
export function pdfWords(file) {
  return pdftotext(["-bbox"], file)
    .split("<page ")
    .slice(1)
    .flatMap((page, index) =>
      [...page.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map(
        ([, xMin, yMin, xMax, yMax, text]) => ({ page: index + 1, text: decodeEntities(text), ...box(xMin, yMin, xMax, yMax) }),
      ),
    );
}

/** Pairs of lines on one page whose boxes share more than a hair of area. */
export function overlappingLines(lines) {
  const overlaps = [];
  const hair = 0.5;
  lines.forEach((a, index) => {
    for (const b of lines.slice(index + 1)) {
      const wide = Math.min(a.xMax, b.xMax) - Math.max(a.xMin, b.xMin);
      const high = Math.min(a.yMax, b.yMax) - Math.max(a.yMin, b.yMin);
      if (wide > hair && high > hair) overlaps.push([a.text, b.text]);
    }
  });
  return overlaps;
}

/** The fonts of a PDF file as pdffonts lists them, each { name, type, embedded, subset }; a subset's name has its tag cut off. */
export function pdfFonts(file) {
  return execFileSync("pdffonts", [file], { encoding: "utf8" })
    .split("\n")
    .slice(2)
    .map((line) => line.match(/^(\S+)\s+(.+?)\s{2,}\S+\s+(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$/))
    .filter(Boolean)
    .map(([, name, type, embedded, subset]) => ({
      name: name.replace(/^[A-Z]{6}\+/, ""),
      type,
      embedded: embedded === "yes",
      subset: subset === "yes",
    }));
}

/** The text of a PDF file in the order it is drawn, every run of blanks and line ends as one blank. */
export const pdfDrawnText = (file) => pdftotext(["-raw"], file).replace(/\s+/g, " ");
