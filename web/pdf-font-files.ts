// The faces the program carries for texts the standard PDF fonts cannot draw, in the
// order a character is looked for in them: Liberation Sans from Debian's
// fonts-liberation2, whose widths are Helvetica's; Noto Sans Arabic, Devanagari,
// Bengali, Tamil and Thai from fonts-noto-core, each cut to its script's blocks, so a
// text of a script is drawn, joined and shaped in one face; DejaVu Sans from
// fonts-dejavu-core for the scripts before it lack (Georgian, Armenian and more); Noto
// Sans CJK from fonts-noto-cjk, cut to the blocks names are written in. The build ships
// them with their licences in fonts/, where the PDF documents and the pages take them
// from: the documents' module "virtual:pdf-font-files" lists them in order, and the
// pages' style sheet "virtual:carried-faces.css" gives each face, as the family
// "Velmora Sans", the characters the documents draw in it.
import { readFileSync } from "node:fs";
import path from "node:path";
import * as fontkit from "fontkit";
import type { Plugin } from "vite";
import { faceSubset, type Range } from "./face-subset.ts";

type Weight = "regular" | "bold";
const weights: Weight[] = ["regular", "bold"];

interface Face {
  /** The family the documents know it by. */
  family: string;
  /** The names its files have in the build's fonts/ folder, and the licence's. */
  shipped: Record<Weight, string>;
  licence: string;
  /** Where a weight's file is on this machine, and where its licence is. */
  source: (weight: Weight) => string;
  licenceSource: string;
}

// Made once per checkout and kept with its installed packages, outside the sources.
const cacheFolder = path.join(import.meta.dirname, "node_modules", ".cache", "pdf-fonts");

const installedFace = (
  family: string,
  folder: string,
  shipped: Record<Weight, string>,
  licence: string,
  licenceSource: string,
): Face => ({ family, shipped, licence, source: (weight) => path.join(folder, shipped[weight]), licenceSource });

const notoFolder = "/usr/share/fonts/truetype/noto";
const notoLicence = { licence: "NotoSans-LICENSE.txt", licenceSource: "/usr/share/doc/fonts-noto-core/copyright" };
// Kept in every cut of a script that joins or reorders: they ask for or forbid a join,
// and the dotted circle is what a shaper sets under a mark that has no letter.
const shapingControls: Range[] = [
  [0x200c, 0x200d],
  [0x25cc, 0x25cc],
];

/** A face of fonts-noto-core cut to its script's blocks. */
function notoScript(family: string, file: string, blocks: Range[]): Face {
  const name = family.replaceAll(" ", "");
  const ranges = [...blocks, ...shapingControls];
  return {
    family,
    shipped: { regular: `${name}-Regular.ttf`, bold: `${name}-Bold.ttf` },
    source: (weight) => faceSubset({ file: path.join(notoFolder, `${file}-${weight === "bold" ? "Bold" : "Regular"}.ttf`), ranges }, `${name}-${weight}`, cacheFolder),
    ...notoLicence,
  };
}

// The CJK collection holds the face once per region; its simplified Chinese is the third.
// Names take the ideographs of the unified blocks, their extensions A and B and the
// compatibility forms (﨑), hangul syllables whole, kana whole and half-width.
const cjkBlocks: Range[] = [
  [0x2e80, 0x2fdf],
  [0x3000, 0x33ff],
  [0x3400, 0x4dbf],
  [0x4e00, 0x9fff],
  [0xa960, 0xa97f],
  [0xac00, 0xd7ff],
  [0xf900, 0xfaff],
  [0xfe30, 0xfe4f],
  [0xff00, 0xffef],
  [0x20000, 0x2a6df],
  [0x2f800, 0x2fa1f],
];
const cjkCut = (weight: Weight) =>
  faceSubset(
    { file: `/usr/share/fonts/opentype/noto/NotoSansCJK-${weight === "bold" ? "Bold" : "Regular"}.ttc`, faceIndex: 2, ranges: cjkBlocks },
    `NotoSansCJKsc-${weight}`,
    cacheFolder,
  );

const faces: Face[] = [
  installedFace(
    "Liberation Sans",
    "/usr/share/fonts/truetype/liberation2",
    { regular: "LiberationSans-Regular.ttf", bold: "LiberationSans-Bold.ttf" },
    "LiberationSans-LICENSE.txt",
    "/usr/share/doc/fonts-liberation2/copyright",
  ),
  // Arabic with the letters of Urdu and Persian, its supplement, extension and presentation forms.
  notoScript("Noto Sans Arabic", "NotoSansArabic", [
    [0x0600, 0x06ff],
    [0x0750, 0x077f],
    [0x08a0, 0x08ff],
    [0xfb50, 0xfdff],
    [0xfe70, 0xfeff],
  ]),
  notoScript("Noto Sans Devanagari", "NotoSansDevanagari", [
    [0x0900, 0x097f],
    [0xa8e0, 0xa8ff],
  ]),
  notoScript("Noto Sans Bengali", "NotoSansBengali", [[0x0980, 0x09ff]]),
  notoScript("Noto Sans Tamil", "NotoSansTamil", [[0x0b80, 0x0bff]]),
  notoScript("Noto Sans Thai", "NotoSansThai", [[0x0e00, 0x0e7f]]),
  installedFace(
    "DejaVu Sans",
    "/usr/share/fonts/truetype/dejavu",
    { regular: "DejaVuSans.ttf", bold: "DejaVuSans-Bold.ttf" },
    "DejaVuSans-LICENSE.txt",
    "/usr/share/doc/fonts-dejavu-core/copyright",
  ),
  {
    family: "Noto Sans CJK",
    shipped: { regular: "NotoSansCJKsc-Regular.otf", bold: "NotoSansCJKsc-Bold.otf" },
    licence: "NotoSansCJK-LICENSE.txt",
    source: cjkCut,
    licenceSource: "/usr/share/doc/fonts-noto-cjk/copyright",
  },
];

// The characters both weights of a face have.
function characters(face: Face): Set<number> {
  const [regular, bold] = weights.map((weight) => new Set((fontkit.openSync(face.source(weight)) as fontkit.Font).characterSet));
  return new Set([...regular].filter((codePoint) => bold.has(codePoint)));
}

// Code points as the ranges of a unicode-range descriptor.
function unicodeRange(codePoints: number[]): string {
  const ranges: [number, number][] = [];
  for (const codePoint of [...codePoints].sort((a, b) => a - b)) {
    const last = ranges.at(-1);
    if (last && codePoint === last[1] + 1) last[1] = codePoint;
    else ranges.push([codePoint, codePoint]);
  }
  const hex = (codePoint: number) => codePoint.toString(16).toUpperCase();
  return ranges.map(([first, last]) => (first === last ? `U+${hex(first)}` : `U+${hex(first)}-${hex(last)}`)).join(", ");
}

// Each face for the characters it draws in the documents: those no face before it has.
// A page loads a file only once it shows one of them.
function facesStyleSheet(): string {
  const drawnBefore = new Set<number>();
  return faces
    .flatMap((face) => {
      const drawn = [...characters(face)].filter((codePoint) => !drawnBefore.has(codePoint));
      for (const codePoint of drawn) drawnBefore.add(codePoint);
      const range = unicodeRange(drawn);
      return weights.map(
        (weight) => `@font-face {
  font-family: "Velmora Sans";
  src: url("/fonts/${face.shipped[weight]}");
  font-weight: ${weight === "bold" ? "600 900" : "100 500"};
  unicode-range: ${range};
}`,
      );
    })
    .join("\n");
}

const filesModule = "virtual:pdf-font-files";
const styleSheetModule = "virtual:carried-faces.css";
const resolved = (id: string) => `\0${id}`;

/**
 * `files`: the faces are read where the packages installed them (the tests, which
 * render in Node); `assets`: they are fetched from the build's own fonts/ folder.
 */
export function pdfFontFiles(from: "files" | "assets"): Plugin {
  // The worker that draws the documents is bundled apart; the main bundle ships the files.
  let inWorker = false;
  return {
    name: "pdf-font-files",
    configResolved: (config) => {
      inWorker = config.isWorker;
    },
    resolveId: (id) => ([filesModule, styleSheetModule].includes(id) ? resolved(id) : null),
    load(id) {
      if (id === resolved(styleSheetModule)) return facesStyleSheet();
      if (id !== resolved(filesModule)) return null;
      const where = (face: Face, weight: Weight) => (from === "files" ? face.source(weight) : `/fonts/${face.shipped[weight]}`);
      const list = faces.map((face) => ({ family: face.family, regular: where(face, "regular"), bold: where(face, "bold") }));
      return `export const carriedFaces = ${JSON.stringify(list)};`;
    },
    generateBundle() {
      if (from !== "assets" || inWorker) return;
      const licences = new Map<string, string>();
      for (const face of faces) {
        for (const weight of weights) {
          this.emitFile({ type: "asset", fileName: `fonts/${face.shipped[weight]}`, source: readFileSync(face.source(weight)) });
        }
        licences.set(face.licence, face.licenceSource);
      }
      for (const [licence, source] of licences) this.emitFile({ type: "asset", fileName: `fonts/${licence}`, source: readFileSync(source) });
    },
  };
}
