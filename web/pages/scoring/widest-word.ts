/**
 * A word drawn is about as wide as its characters drawn one by one: kerning and
 * ligatures take a little off, seldom more than a few per cent. Measuring every
 * word of 10,000 names (many of them found once only) held the page's thread for
 * some 80 ms at the grid's first showing, so each character is measured once per
 * font, each word's width is first taken as its characters' sum, and only the
 * words whose sum comes near the widest sum are measured whole.
 */
const NEAR_WIDEST = 0.8;

/**
 * The width of the widest of `words` as `measure` gives it (a text's width in
 * pixels); `characterWidths` keeps the characters measured for the same font
 * between calls. No words give 0.
 */
export function widestWord(words: Iterable<string>, measure: (text: string) => number, characterWidths: Map<string, number>): number {
  const sums = new Map<string, number>();
  let widestSum = 0;
  for (const word of words) {
    if (sums.has(word)) continue;
    let sum = 0;
    for (const character of word) {
      let width = characterWidths.get(character);
      if (width === undefined) {
        width = measure(character);
        characterWidths.set(character, width);
      }
      sum += width;
    }
    sums.set(word, sum);
    widestSum = Math.max(widestSum, sum);
  }
  let widest = 0;
  for (const [word, sum] of sums) if (sum >= NEAR_WIDEST * widestSum) widest = Math.max(widest, measure(word));
  return widest;
}
