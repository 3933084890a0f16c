import { embeddedFamilies, type FontFamily, familyHas, loadFonts, standardFamily } from "./fonts";

// The standard PDF fonts draw only the WinAnsi characters: ASCII, Latin-1 and a few
// more. A text with any other character is drawn in the embedded families instead.
const beyondStandard = /[^\n\x20-\x7e\xa0-\xff€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ]/u;
const eachBeyondStandard = new RegExp(beyondStandard.source, "gu");

// What stands for a character no face has: a box, as missing letters look on screens,
// rather than some other letter in its place.
export const missingCharacter = "□";

// The first embedded family that draws the character, of those loaded.
const familyFor = (char: string) => embeddedFamilies.find((family) => familyHas(family, char));

/**
 * The families a text is drawn in: the standard one while it can draw every character,
 * else the first embedded family, which draws the blanks, digits and the letters it
 * has, and each further one that the text's other characters need.
 */
export function fontFamilyFor(text: string): FontFamily {
  if (!beyondStandard.test(text)) return [standardFamily];
  const needed = new Set([embeddedFamilies[0]]);
  for (const [char] of text.matchAll(eachBeyondStandard)) needed.add(familyFor(char) ?? embeddedFamilies[0]);
  return embeddedFamilies.filter((family) => needed.has(family));
}

const graphemes = new Intl.Segmenter(undefined, { granularity: "grapheme" });
const drawable = (cluster: string) => [...cluster.matchAll(eachBeyondStandard)].every(([char]) => familyFor(char));

// One box for each cluster a face lacks a character of: a family emoji of three people
// and their joiners, or a flag's two letters, is one thing on the page, and one box here.
function withMissingReplaced(text: string): string {
  if (!beyondStandard.test(text)) return text;
  let drawn = "";
  for (const { segment } of graphemes.segment(text)) drawn += drawable(segment) ? segment : missingCharacter;
  return drawn;
}

// Every text inside a document's inputs changed by `change`; other values stay as they are.
function mapTexts<T>(value: T, change: (text: string) => string): T {
  if (typeof value === "string") return change(value) as T;
  if (Array.isArray(value)) return value.map((item) => mapTexts(item, change)) as T;
  if (value !== null && typeof value === "object") {
    return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, mapTexts(item, change)])) as T;
  }
  return value;
}

// Loads the embedded families in turn while characters are left that none loaded so far
// has: a document of Latin and Cyrillic names loads no Arabic or CJK face.
async function loadFamiliesFor(chars: Set<string>) {
  let left = [...chars];
  for (const family of embeddedFamilies) {
    if (left.length === 0) return;
    await loadFonts([family]);
    left = left.filter((char) => !familyHas(family, char));
  }
}

/**
 * A document's inputs with their texts as they are drawn: composed letters where the
 * text has a letter and its accent apart, and the missing-character box for what no
 * face has. Loads the faces the texts need: the embedded ones only when a text needs them.
 */
export async function withDrawableTexts<T>(inputs: T): Promise<T> {
  const beyond = new Set<string>();
  const composed = mapTexts(inputs, (text) => {
    const normal = text.normalize("NFC");
    if (beyondStandard.test(normal)) for (const [char] of normal.matchAll(eachBeyondStandard)) beyond.add(char);
    return normal;
  });
  await loadFonts([standardFamily]);
  if (beyond.size === 0) return composed;
  await loadFamiliesFor(beyond);
  return mapTexts(composed, withMissingReplaced);
}
