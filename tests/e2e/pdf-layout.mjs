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

// The marks poppler sets around a right-to-left run to keep its direction in the text.
const directionMarks = /[\u202a-\u202e]/g;

/**
 * The text of a PDF file in reading order, as a search in a viewer finds it: runs of
 * right-to-left letters in the order they were written, every run of blanks and line ends as one blank.
 */
export const pdfReadText = (file) => pdftotext([], file).replace(directionMarks, "").replace(/\s+/g, " ");

/**
 * Whether a text stands in the file as a search finds it: poppler's reading order keeps
 * right-to-left words in the order they were written but drops the blank between two
 * ideographs; its drawing order keeps that blank but not the order of right-to-left words.
 */
export function pdfSearchable(file) {
  const texts = [pdfReadText(file), pdfDrawnText(file)];
  return (stored) => texts.some((text) => text.includes(stored));
}

/** The text of each page as it stands in lines, top to bottom, each line's words left to right. */
export function pdfVisualLines(file) {
  const pages = [];
  // By the words' bottoms, where texts of either face stand alike within a line.
  for (const word of [...pdfWords(file)].sort((a, b) => a.page - b.page || a.yMax - b.yMax)) {
    const lines = (pages[word.page - 1] ??= []);
    const line = lines.at(-1);
    if (line && word.yMax - line.yMax < 2) line.words.push(word);
    else lines.push({ yMax: word.yMax, words: [word] });
  }
  return Array.from(pages, (lines = []) =>
    lines.map((line) => [...line.words].sort((a, b) => a.xMin - b.xMin).map((word) => word.text).join(" ")),
  );
}

/**
 * What breaks the rules of a result list's group heads, as texts: a head without a row
 * under it on its page, a group that starts with fewer than its first three rows (all,
 * when it has fewer) under its head, a head repeated anywhere but at the top of a page
 * that goes on with that group's rows, and a group whose rows do not all show. `groups`
 * are the titles and numbers of rows of the list's groups, in order.
 */
export function groupHeadFaults(file, groups) {
  const faults = [];
  const rows = new Map(groups.map(({ title }) => [title, 0]));
  const titleOf = (line) =>
    groups
      .map(({ title }) => title)
      .filter((title) => line === title || line.startsWith(`${title} `))
      .sort((a, b) => b.length - a.length)[0];
  let current = null;
  pdfVisualLines(file).forEach((lines, page) => {
    const where = `page ${page + 1}`;
    const heads = [];
    for (const line of lines) {
      const title = titleOf(line);
      if (title) {
        if (rows.get(title) > 0 && (heads.length > 0 || title !== current)) faults.push(`${where}: ${title} repeated below the top`);
        heads.push({ title, rows: 0, first: rows.get(title) === 0 });
        current = title;
      } else if (/^\d+\. /.test(line) && current) {
        rows.set(current, rows.get(current) + 1);
        if (heads.length > 0) heads.at(-1).rows += 1;
      }
    }
    for (const head of heads) {
      const size = groups.find(({ title }) => title === head.title).size;
      const wanted = head.first ? Math.min(3, size) : 1;
      if (head.rows < wanted) faults.push(`${where}: ${head.title} with ${head.rows} of its rows under it`);
    }
  });
  for (const { title, size } of groups) if (rows.get(title) !== size) faults.push(`${title}: ${rows.get(title)} of ${size} rows`);
  return faults;
}
