import { Font } from "@react-pdf/renderer";

// The standard PDF faces: nothing is embedded, so the files stay small.
Font.register({
  family: "Helvetica",
  fonts: [
    { src: "Helvetica" },
    { src: "Helvetica-Bold", fontWeight: "bold" },
    { src: "Helvetica-Oblique", fontStyle: "italic" },
  ],
});

// Words are never split at syllables: a text breaks between its words, and a cell
// narrower than one of its words says itself where that word may break.
Font.registerHyphenationCallback((word) => [word]);

export const fontFamily = "Helvetica";

export interface TextStyle {
  fontSize: number;
  bold?: boolean;
}

const weight = (bold?: boolean) => (bold ? "bold" : "normal");

/** Loads the faces the documents use, so their texts can be measured while the documents are built. */
export const loadFonts = () =>
  Promise.all([false, true].map((bold) => Font.load({ fontFamily, fontWeight: weight(bold) })));

function face(bold?: boolean) {
  const data = Font.getFont({ fontFamily, fontWeight: weight(bold) })?.data;
  if (!data) throw new Error("the PDF fonts are not loaded");
  return data;
}

/** The width of a one-line text as the renderer sets it. */
export function textWidth(text: string, { fontSize, bold }: TextStyle): number {
  const font = face(bold);
  const advance = font.layout(text).positions.reduce((total, position) => total + position.xAdvance, 0);
  return (advance * fontSize) / font.unitsPerEm;
}

/** The height of one line of text as the renderer sets it. */
export function lineHeight({ fontSize, bold }: TextStyle): number {
  const font = face(bold);
  return ((font.ascent - font.descent + font.lineGap) * fontSize) / font.unitsPerEm;
}
