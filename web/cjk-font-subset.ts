// The Chinese, Japanese and Korean face the program carries: Noto Sans CJK SC from
// Debian's fonts-noto-cjk (SIL Open Font License 1.1), cut down to the characters
// names are written in. The whole face is 19 MB a weight; the cut is about a fifth.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, renameSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";

const collectionFolder = "/usr/share/fonts/opentype/noto";
const collections = { regular: "NotoSansCJK-Regular.ttc", bold: "NotoSansCJK-Bold.ttc" };
// The collection holds the face once per region; this one is its simplified Chinese.
const faceIndex = 2;
export const cjkLicence = "/usr/share/doc/fonts-noto-cjk/copyright";

type Range = readonly [number, number];

// The characters of a two-byte national character set, read through its decoder:
// every lead byte in `leads` followed by every trail byte in `trails`.
function charactersOf(encoding: string, leads: Range, trails: Range[]): number[] {
  const decoder = new TextDecoder(encoding, { fatal: true });
  const found: number[] = [];
  for (let lead = leads[0]; lead <= leads[1]; lead += 1) {
    for (const [first, last] of trails) {
      for (let trail = first; trail <= last; trail += 1) {
        try {
          const [char, ...rest] = decoder.decode(new Uint8Array([lead, trail]));
          if (char && rest.length === 0) found.push(char.codePointAt(0) ?? 0);
        } catch {
          // a byte pair the set leaves free
        }
      }
    }
  }
  return found;
}

// Names are written in the national sets' everyday characters: GB 2312's symbols and
// its first level of hanzi (3,755), Big5's first level of traditional hanzi (5,401),
// JIS X 0208 whole (kana and 6,355 kanji, the name kanji among them) and the 2,350
// hangul syllables of KS X 1001 with its symbols. What the Latin faces draw is left out.
const nameSets: [string, Range, Range[]][] = [
  ["gbk", [0xa1, 0xa9], [[0xa1, 0xfe]]],
  ["gbk", [0xb0, 0xd7], [[0xa1, 0xfe]]],
  ["big5", [0xa4, 0xc6], [[0x40, 0x7e], [0xa1, 0xfe]]],
  ["euc-jp", [0xa1, 0xf4], [[0xa1, 0xfe]]],
  ["euc-kr", [0xa1, 0xac], [[0xa1, 0xfe]]],
  ["euc-kr", [0xb0, 0xc8], [[0xa1, 0xfe]]],
];
const firstCjkCodePoint = 0x2e80;

const nameCharacters = () =>
  [...new Set(nameSets.flatMap((set) => charactersOf(...set)))]
    .filter((codePoint) => codePoint >= firstCjkCodePoint)
    .sort((a, b) => a - b);

/**
 * The face of the weight cut to the name characters, made with HarfBuzz's hb-subset
 * (Debian's libharfbuzz-bin) into `cacheFolder` and reused while the collection and
 * the characters stay the same. Hints are left out: they only help small type on screens
 * of long ago, and take a sixth of the file.
 */
export function cjkSubset(weight: keyof typeof collections, cacheFolder: string): string {
  const collection = path.join(collectionFolder, collections[weight]);
  const characters = nameCharacters().map((codePoint) => codePoint.toString(16)).join(",");
  const { size, mtimeMs } = statSync(collection);
  const key = createHash("sha256").update(`${characters}|${collection}|${size}|${mtimeMs}|${faceIndex}`).digest("hex");
  const file = path.join(cacheFolder, `NotoSansCJKsc-${weight}-${key.slice(0, 12)}.otf`);
  if (existsSync(file)) return file;
  mkdirSync(cacheFolder, { recursive: true });
  const unicodes = `${file}.unicodes`;
  writeFileSync(unicodes, characters);
  // Written aside and moved into place, so a cut that fails leaves no file to be taken for whole.
  const partial = `${file}.partial`;
  execFileSync("hb-subset", [
    `--face-index=${faceIndex}`,
    "--no-hinting",
    `--unicodes-file=${unicodes}`,
    `--output-file=${partial}`,
    collection,
  ]);
  renameSync(partial, file);
  return file;
}
