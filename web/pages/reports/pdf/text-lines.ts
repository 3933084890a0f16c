import { syllables } from "@react-pdf/hyphenate/de-1996";
import { textWidth, type TextStyle } from "./fonts";

// Inside a word a line may break after the word's own hyphens, then between its
// syllables, then between any two characters; never between two digits, so a
// number is never cut.
const hyphenPieces = (word: string) => word.split(/(?<=-)/);
const characterPieces = (piece: string) => piece.match(/\d+|\D/gu) ?? [];

function joinDigits(pieces: string[]): string[] {
  const joined: string[] = [];
  for (const piece of pieces) {
    if (joined.length > 0 && /\d$/.test(joined[joined.length - 1]) && /^\d/.test(piece)) joined[joined.length - 1] += piece;
    else joined.push(piece);
  }
  return joined;
}

/**
 * The pieces a word may be broken into at the end of a line: the whole word when
 * it fits the width, else as finely as it takes for each piece to fit.
 */
function wordPieces(word: string, width: number, style: TextStyle): string[] {
  const fits = (piece: string) => textWidth(piece, style) <= width;
  if (fits(word)) return [word];
  const pieces = hyphenPieces(word).flatMap((part) =>
    fits(part) ? [part] : syllables(part).flatMap((syllable) => (fits(syllable) ? [syllable] : characterPieces(syllable))),
  );
  return joinDigits(pieces);
}

// Chinese, Japanese and Korean break between any two of their characters, and take no hyphen there.
const unhyphenatedEnd = /[\p{sc=Han}\p{sc=Hiragana}\p{sc=Katakana}\p{sc=Hangul}\p{sc=Bopomofo}]$/u;
const takesHyphen = (piece: string) => !piece.endsWith("-") && !unhyphenatedEnd.test(piece);

/**
 * A text cell's breaking rule for the renderer: between words, inside a word only where
 * it is wider than the cell, with a hyphen at the break where the script takes one.
 */
export const breaksWithin = (width: number, style: TextStyle) => (word: string) =>
  wordPieces(word, width, style).map((piece) => (takesHyphen(piece) ? piece : { string: piece, hyphen: null }));

/**
 * The text set in lines of at most `width`, broken between words; a word wider
 * than the width is broken inside as `wordPieces` allows, with a hyphen added
 * where it had none and its script takes one.
 */
export function wrapLines(text: string, width: number, style: TextStyle): string[] {
  const fits = (line: string) => textWidth(line, style) <= width;
  const lines: string[] = [];
  let line = "";
  for (const word of text.split(/ +/).filter(Boolean)) {
    const pieces = wordPieces(word, width, style);
    pieces.forEach((piece, index) => {
      const last = index === pieces.length - 1;
      const joined = line && index === 0 ? `${line} ${piece}` : line + piece;
      const ending = last || !takesHyphen(piece) ? "" : "-";
      if (!line || fits(joined + ending)) {
        line = joined;
      } else {
        lines.push(index > 0 && takesHyphen(line) ? `${line}-` : line);
        line = piece;
      }
    });
  }
  if (line) lines.push(line);
  return lines;
}
