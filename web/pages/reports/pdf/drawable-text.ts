import { extendedFamily, extendedFontHas, type FontFamily, loadFonts, standardFamily } from "./fonts";

// The standard PDF fonts draw only the WinAnsi characters: ASCII, Latin-1 and a few
// more. A text with any other character is drawn in the extended family instead.
const beyondStandard = /[^\n\x20-\x7e\xa0-\xff€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ]/u;
const eachBeyondStandard = new RegExp(beyondStandard.source, "gu");

// What stands for a character no face has: a box, as missing letters look on screens,
// rather than some other letter in its place.
export const missingCharacter = "□";

/** The family a text is drawn in: the standard one while it can draw every character. */
export const fontFamilyFor = (text: string): FontFamily => (beyondStandard.test(text) ? extendedFamily : standardFamily);

const withMissingReplaced = (text: string) =>
  beyondStandard.test(text) ? text.replace(eachBeyondStandard, (char) => (extendedFontHas(char) ? char : missingCharacter)) : text;

// Every text inside a document's inputs changed by `change`; other values stay as they are.
function mapTexts<T>(value: T, change: (text: string) => string): T {
  if (typeof value === "string") return change(value) as T;
  if (Array.isArray(value)) return value.map((item) => mapTexts(item, change)) as T;
  if (value !== null && typeof value === "object") {
    return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, mapTexts(item, change)])) as T;
  }
  return value;
}

/**
 * A document's inputs with their texts as they are drawn: composed letters where the
 * text has a letter and its accent apart, and the missing-character box for what no
 * face has. Loads the faces the texts need; the extended one only when a text needs it.
 */
export async function withDrawableTexts<T>(inputs: T): Promise<T> {
  let extended = false;
  const composed = mapTexts(inputs, (text) => {
    const normal = text.normalize("NFC");
    extended ||= beyondStandard.test(normal);
    return normal;
  });
  await loadFonts(extended ? [standardFamily, extendedFamily] : [standardFamily]);
  return extended ? mapTexts(composed, withMissingReplaced) : composed;
}
