// The faces the program carries for texts the standard PDF fonts cannot draw, tried
// in this order for each character: Liberation Sans from Debian's fonts-liberation2,
// whose widths are Helvetica's; DejaVu Sans from fonts-dejavu-core for the scripts
// Liberation lacks (Georgian, Armenian, Arabic and more); Noto Sans CJK from
// fonts-noto-cjk, cut to the characters of names (web/cjk-font-subset.ts). The build
// ships them with their licences in fonts/, where the PDF documents and the pages'
// style sheet (web/frame/styles.css) take them from; the documents' module
// "virtual:pdf-font-files" names where they are.
import { readFileSync } from "node:fs";
import path from "node:path";
import type { Plugin } from "vite";
import { cjkLicence, cjkSubset } from "./cjk-font-subset.ts";

type Weight = "regular" | "bold";

interface Face {
  /** The names its files have in the build's fonts/ folder, and the licence's. */
  shipped: Record<Weight, string>;
  licence: string;
  /** Where a weight's file is on this machine, and where its licence is. */
  source: (weight: Weight) => string;
  licenceSource: string;
}

const installedFace = (folder: string, shipped: Record<Weight, string>, licence: string, licenceSource: string): Face => ({
  shipped,
  licence,
  source: (weight) => path.join(folder, shipped[weight]),
  licenceSource,
});

// Made once per checkout and kept with its installed packages, outside the sources.
const cacheFolder = path.join(import.meta.dirname, "node_modules", ".cache", "pdf-fonts");

const faces: Record<string, Face> = {
  liberation: installedFace(
    "/usr/share/fonts/truetype/liberation2",
    { regular: "LiberationSans-Regular.ttf", bold: "LiberationSans-Bold.ttf" },
    "LiberationSans-LICENSE.txt",
    "/usr/share/doc/fonts-liberation2/copyright",
  ),
  dejavu: installedFace(
    "/usr/share/fonts/truetype/dejavu",
    { regular: "DejaVuSans.ttf", bold: "DejaVuSans-Bold.ttf" },
    "DejaVuSans-LICENSE.txt",
    "/usr/share/doc/fonts-dejavu-core/copyright",
  ),
  cjk: {
    shipped: { regular: "NotoSansCJKsc-Regular.otf", bold: "NotoSansCJKsc-Bold.otf" },
    licence: "NotoSansCJK-LICENSE.txt",
    source: (weight) => cjkSubset(weight, cacheFolder),
    licenceSource: cjkLicence,
  },
};
const weights: Weight[] = ["regular", "bold"];

const moduleId = "virtual:pdf-font-files";
const resolvedId = `\0${moduleId}`;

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
    resolveId: (id) => (id === moduleId ? resolvedId : null),
    load(id) {
      if (id !== resolvedId) return null;
      const where = (face: Face, weight: Weight) => (from === "files" ? face.source(weight) : `/fonts/${face.shipped[weight]}`);
      return Object.entries(faces)
        .map(([name, face]) => {
          const files = Object.fromEntries(weights.map((weight) => [weight, where(face, weight)]));
          return `export const ${name} = ${JSON.stringify(files)};`;
        })
        .join("\n");
    },
    generateBundle() {
      if (from !== "assets" || inWorker) return;
      for (const face of Object.values(faces)) {
        for (const weight of weights) {
          this.emitFile({ type: "asset", fileName: `fonts/${face.shipped[weight]}`, source: readFileSync(face.source(weight)) });
        }
        this.emitFile({ type: "asset", fileName: `fonts/${face.licence}`, source: readFileSync(face.licenceSource) });
      }
    },
  };
}
