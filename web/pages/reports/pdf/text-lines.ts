import { syllables } from "@react-pdf/hyphenate/de-1996";
import { textWidth, type TextStyle } from "./fonts";

// A line breaks at blanks and after hyphens. A word alone wider than its room breaks
// inside too: after the no-break spaces that glue it, then between its syllables, then
// between any two characters, never between two digits, so a number is never cut. No
// break adds a character: a name is printed as it was entered, letter for letter.
const gluePieces = (word: string) => word.split(/(?<=\u00a0)/);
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

// Pieces joined again while they fit, so a word is broken as few times as it takes.
function joinWhileFitting(pieces: string[], fits: (piece: string) => boolean): string[] {
  const joined: string[] = [];
  for (const piece of pieces) {
    const last = joined.at(-1);
    if (last !== undefined && fits(last + piece)) joined[joined.length - 1] = last + piece;
    else joined.push(piece);
  }
  return joined;
}

// Each piece whole where it fits the width, else in the finer pieces of the next rule.
const finer = (rules: ((piece: string) => string[])[], fits: (piece: string) => boolean) => (piece: string): string[] => {
  const [rule, ...rest] = rules;
  if (!rule || fits(piece)) return [piece];
  return joinWhileFitting(rule(piece).flatMap(finer(rest, fits)), fits);
};

/**
 * The pieces a word may be broken into at the end of a line: the word and its
 * hyphenated parts whole where they fit the width, else as finely as it takes for
 * each piece to fit.
 */
function wordPieces(word: string, width: number, style: TextStyle): string[] {
  const fits = (piece: string) => textWidth(piece, style) <= width;
  const hyphenated = hyphenPieces(word);
  if (hyphenated.length === 1 && fits(word)) return [word];
  return joinDigits(hyphenated.flatMap(finer([gluePieces, syllables, characterPieces], fits)));
}

/** A text cell's breaking rule for the renderer: between words and after hyphens, inside a word only where it is wider than the cell. */
export const breaksWithin = (width: number, style: TextStyle) => (word: string) =>
  wordPieces(word, width, style).map((piece) => ({ string: piece, hyphen: null }));

/** The text set in lines of at most `width`, broken as `breaksWithin` breaks a cell's text. */
export function wrapLines(text: string, width: number, style: TextStyle): string[] {
  const fits = (line: string) => textWidth(line, style) <= width;
  const lines: string[] = [];
  let line = "";
  for (const word of text.split(/ +/).filter(Boolean)) {
    wordPieces(word, width, style).forEach((piece, index) => {
      const joined = line && index === 0 ? `${line} ${piece}` : line + piece;
      if (!line || fits(joined)) {
        line = joined;
      } else {
        lines.push(line);
        line = piece;
      }
    });
  }
  if (line) lines.push(line);
  return lines;
}
