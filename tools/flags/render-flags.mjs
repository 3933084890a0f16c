// Renders the flag images that the web interface serves at /flags/{code}.png.
// Source: the public-domain SVG flags of the svg-country-flags package.
// The images are raster files 40 px wide, because the reports and the PDF
// documents embed them as pixel data; each keeps its flag's own proportions.
//
// Usage: npm ci && npm run build   (needs rsvg-convert from librsvg2-bin)
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const WIDTH_PX = 40;
const here = dirname(fileURLToPath(import.meta.url));
const repository = join(here, "..", "..");
const codesFile = join(repository, "web", "components", "flags", "flag-codes.json");
const sourceDir = join(here, "node_modules", "svg-country-flags", "svg");
const targetDir = join(repository, "web", "public", "flags");

const codes = JSON.parse(readFileSync(codesFile, "utf8"));
const missing = codes.filter((code) => !existsSync(join(sourceDir, `${code}.svg`)));
if (missing.length > 0) {
  console.error(`No source image for: ${missing.join(", ")}`);
  process.exit(1);
}

mkdirSync(targetDir, { recursive: true });
// Images of codes that are no longer offered would otherwise linger in the assets.
const wanted = new Set(codes.map((code) => `${code}.png`));
for (const file of readdirSync(targetDir)) {
  if (file.endsWith(".png") && !wanted.has(file)) rmSync(join(targetDir, file));
}

for (const code of codes) {
  execFileSync("rsvg-convert", [
    "--width", String(WIDTH_PX),
    "--keep-aspect-ratio",
    "--format", "png",
    "--output", join(targetDir, `${code}.png`),
    join(sourceDir, `${code}.svg`),
  ]);
}
console.log(`Rendered ${codes.length} flags into ${targetDir}`);
