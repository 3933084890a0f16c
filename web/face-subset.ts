// Faces the program carries cut down to the characters names are written in, with
// HarfBuzz's hb-subset (Debian's libharfbuzz-bin): the layout tables stay whole for
// what is kept, so conjuncts, vowel signs, joining forms and marks are drawn as in the
// whole face. Each cut is made once into a cache folder and reused while the face and
// the characters stay the same.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, renameSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";

/** A range of code points, both ends kept. */
export type Range = readonly [number, number];

export interface Cut {
  /** The face's file as a package installed it; a collection's face by its index. */
  file: string;
  faceIndex?: number;
  ranges: readonly Range[];
}

const unicodesOf = (ranges: readonly Range[]) =>
  ranges.map(([first, last]) => `${first.toString(16)}-${last.toString(16)}`).join(",");

/**
 * The face cut to its ranges, as `name`-KEY.otf or .ttf in `cacheFolder`. Hints are
 * left out: they only help small type on screens of long ago, and take a sixth of a file.
 */
export function faceSubset({ file, faceIndex = 0, ranges }: Cut, name: string, cacheFolder: string): string {
  const unicodes = unicodesOf(ranges);
  const { size, mtimeMs } = statSync(file);
  const key = createHash("sha256").update(`${unicodes}|${file}|${size}|${mtimeMs}|${faceIndex}`).digest("hex");
  const cut = path.join(cacheFolder, `${name}-${key.slice(0, 12)}${path.extname(file) === ".ttf" ? ".ttf" : ".otf"}`);
  if (existsSync(cut)) return cut;
  mkdirSync(cacheFolder, { recursive: true });
  const unicodesFile = `${cut}.unicodes`;
  writeFileSync(unicodesFile, unicodes);
  // Written aside and moved into place, so a cut that fails leaves no file to be taken for whole.
  const partial = `${cut}.partial`;
  execFileSync("hb-subset", [
    `--face-index=${faceIndex}`,
    "--no-hinting",
    `--unicodes-file=${unicodesFile}`,
    `--output-file=${partial}`,
    file,
  ]);
  renameSync(partial, cut);
  return cut;
}
