// The font the PDF documents embed for texts the standard PDF fonts cannot draw:
// Liberation Sans from Debian's fonts-liberation2 (SIL Open Font License 1.1),
// whose widths are Helvetica's. The build ships its two faces with the licence
// in fonts/; the documents' module "virtual:pdf-font-files" names where they are.
import { readFileSync } from "node:fs";
import path from "node:path";
import type { Plugin } from "vite";

const fontFolder = "/usr/share/fonts/truetype/liberation2";
const licence = "/usr/share/doc/fonts-liberation2/copyright";
const faces = { regular: "LiberationSans-Regular.ttf", bold: "LiberationSans-Bold.ttf" };
const moduleId = "virtual:pdf-font-files";
const resolvedId = `\0${moduleId}`;

/**
 * `files`: the faces are read where the package installed them (the tests, which
 * render in Node); `assets`: they are fetched from the build's own fonts/ folder.
 */
export function pdfFontFiles(from: "files" | "assets"): Plugin {
  const where = (face: string) => (from === "files" ? path.join(fontFolder, face) : `/fonts/${face}`);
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
      return Object.entries(faces)
        .map(([name, face]) => `export const ${name} = ${JSON.stringify(where(face))};`)
        .join("\n");
    },
    generateBundle() {
      if (from !== "assets" || inWorker) return;
      for (const face of Object.values(faces)) {
        this.emitFile({ type: "asset", fileName: `fonts/${face}`, source: readFileSync(path.join(fontFolder, face)) });
      }
      this.emitFile({ type: "asset", fileName: "fonts/LiberationSans-LICENSE.txt", source: readFileSync(licence) });
    },
  };
}
