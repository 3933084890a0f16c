import { Font } from "@react-pdf/renderer";
import { bold as extendedBold, regular as extendedRegular } from "virtual:pdf-font-files";

export const standardFamily = "Helvetica";
export const extendedFamily = "Liberation Sans";
export type FontFamily = typeof standardFamily | typeof extendedFamily;

// The standard PDF faces: nothing is embedded, so the files stay small.
Font.register({
  family: standardFamily,
  fonts: [
    { src: "Helvetica" },
    { src: "Helvetica-Bold", fontWeight: "bold" },
    { src: "Helvetica-Oblique", fontStyle: "italic" },
  ],
});

// For texts with letters the standard faces lack. Its widths are Helvetica's, so a
// text sets alike in either; the renderer embeds only the letters a document uses.
Font.register({
  family: extendedFamily,
  fonts: [{ src: extendedRegular }, { src: extendedBold, fontWeight: "bold" }],
});

// Words are never split at syllables: a text breaks between its words, and a cell
// narrower than one of its words says itself where that word may break.
Font.registerHyphenationCallback((word) => [word]);

export interface TextStyle {
  fontSize: number;
  bold?: boolean;
  /** The family the text is drawn in; the standard one unless said. */
  family?: FontFamily;
}

const weight = (bold?: boolean) => (bold ? "bold" : "normal");

/** Loads the normal and bold faces of the families, so texts can be measured while the documents are built. */
export const loadFonts = (families: FontFamily[]) =>
  Promise.all(
    families.flatMap((fontFamily) => [false, true].map((bold) => Font.load({ fontFamily, fontWeight: weight(bold) }))),
  );

function face({ bold, family = standardFamily }: Omit<TextStyle, "fontSize">) {
  const data = Font.getFont({ fontFamily: family, fontWeight: weight(bold) })?.data;
  if (!data) throw new Error("the PDF fonts are not loaded");
  return data;
}

/** Whether both faces of the extended family, once loaded, have a glyph for the character. */
export const extendedFontHas = (char: string) => {
  const codePoint = char.codePointAt(0) ?? 0;
  return [false, true].every((bold) => face({ bold, family: extendedFamily }).hasGlyphForCodePoint(codePoint));
};

/** The width of a one-line text as the renderer sets it. */
export function textWidth(text: string, { fontSize, ...style }: TextStyle): number {
  const font = face(style);
  const advance = font.layout(text).positions.reduce((total, position) => total + position.xAdvance, 0);
  return (advance * fontSize) / font.unitsPerEm;
}

/** The height of one line of text as the renderer sets it. */
export function lineHeight({ fontSize, ...style }: TextStyle): number {
  const font = face(style);
  return ((font.ascent - font.descent + font.lineGap) * fontSize) / font.unitsPerEm;
}
