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

/**
 * How many times the pages draw an embedded face's missing-glyph box (glyph 0, which
 * a search in the file does not show). The embedded faces write two bytes a glyph; the
 * standard fonts' one-byte strings never hold a zero byte.
 */
export const pdfMissingGlyphs = (bytes: Uint8Array) =>
  contentStreams(bytes).reduce(
    (total, content) =>
      total +
      [...content.matchAll(/<([0-9a-f]*)>/gi)].reduce((count, [, hex]) => count + (hex.match(/.{4}/g) ?? []).filter((code) => code === "0000").length, 0),
    0,
  );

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

// Text boxes as poppler reads them, shared with the end-to-end tests.
export { groupHeadFaults, overlappingLines, pdfDrawnText, pdfFonts, pdfReadText, pdfSearchable, pdfTextLines, pdfWords } from "../e2e/pdf-layout.mjs";

/** Renders each page of a PDF file to a PNG beside it (name-1.png, name-2.png, ...). */
export function renderPages(file: string) {
  execFileSync("pdftoppm", ["-png", "-r", "60", file, file.replace(/\.pdf$/, "")]);
}
