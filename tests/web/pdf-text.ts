import { execFileSync } from "node:child_process";
import { inflateSync } from "node:zlib";

// The inflated page content streams of a PDF made by the renderer, in page order.
function contentStreams(bytes: Uint8Array): string[] {
  const buffer = Buffer.from(bytes);
  const source = buffer.toString("latin1");
  const streams: string[] = [];
  const streamStart = /stream\r?\n/g;
  for (let match = streamStart.exec(source); match; match = streamStart.exec(source)) {
    const start = match.index + match[0].length;
    const end = source.indexOf("endstream", start);
    try {
      const content = inflateSync(buffer.subarray(start, end)).toString("latin1");
      // Image and font streams inflate too; only page contents set a transform first.
      if (/\bcm\b/.test(content)) streams.push(content);
    } catch {
      // not a deflated stream
    }
  }
  return streams;
}

// The texts of each page: the strings of its text operators joined in drawing
// order. The standard fonts write one byte per character (WinAnsi, which agrees
// with Latin-1 for the letters used here).
export function pdfPageTexts(bytes: Uint8Array): string[] {
  return contentStreams(bytes).map((content) =>
    [...content.matchAll(/\[(.*?)\]\s*TJ/g)]
      .map(([, run]) =>
        [...run.matchAll(/<([0-9a-f]*)>/gi)].map(([, hex]) => Buffer.from(hex, "hex").toString("latin1")).join(""),
      )
      .join(""),
  );
}

/** How many images the pages draw. */
export const pdfImagesDrawn = (bytes: Uint8Array) =>
  contentStreams(bytes).reduce((total, content) => total + countOf(content, " Do\n"), 0);

export const countOf = (text: string, part: string) => text.split(part).length - 1;

export function pdfMediaBoxes(bytes: Uint8Array): string[] {
  const source = Buffer.from(bytes).toString("latin1");
  return [...source.matchAll(/\/MediaBox \[([^\]]*)\]/g)].map(([, box]) =>
    box.trim().split(/\s+/).map(Number).map(Math.round).join(" "),
  );
}

export interface TextLine {
  text: string;
  xMin: number;
  yMin: number;
  xMax: number;
  yMax: number;
}

/** The text lines of each page of a PDF file with their boxes, as poppler reads them. */
export function pdfTextLines(file: string): TextLine[][] {
  const layout = execFileSync("pdftotext", ["-bbox-layout", file, "-"], { encoding: "utf8", maxBuffer: 1 << 28 });
  return layout.split("<page ").slice(1).map((page) =>
    [...page.matchAll(/<line xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([\s\S]*?)<\/line>/g)].map(
      ([, xMin, yMin, xMax, yMax, words]) => ({
        text: [...words.matchAll(/<word[^>]*>([^<]*)<\/word>/g)].map(([, word]) => decodeEntities(word)).join(" "),
        xMin: Number(xMin),
        yMin: Number(yMin),
        xMax: Number(xMax),
        yMax: Number(yMax),
      }),
    ),
  );
}

const decodeEntities = (text: string) =>
  text.replaceAll("&lt;", "<").replaceAll("&gt;", ">").replaceAll("&quot;", '"').replaceAll("&amp;", "&");

/** Pairs of lines on one page whose boxes share more than a hair of area. */
export function overlappingLines(lines: TextLine[]): [string, string][] {
  const overlaps: [string, string][] = [];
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

/** Renders each page of a PDF file to a PNG beside it (name-1.png, name-2.png, ...). */
export function renderPages(file: string) {
  execFileSync("pdftoppm", ["-png", "-r", "60", file, file.replace(/\.pdf$/, "")]);
}

export interface Word extends TextLine {
  page: number;
}

/** Every word of a PDF file with its box, as poppler reads them. */
export function pdfWords(file: string): Word[] {
  const layout = execFileSync("pdftotext", ["-bbox", file, "-"], { encoding: "utf8", maxBuffer: 1 << 28 });
  return layout.split("<page ").slice(1).flatMap((page, index) =>
    [...page.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map(
      ([, xMin, yMin, xMax, yMax, text]) => ({
        page: index + 1,
        text: decodeEntities(text),
        xMin: Number(xMin),
        yMin: Number(yMin),
        xMax: Number(xMax),
        yMax: Number(yMax),
      }),
    ),
  );
}
