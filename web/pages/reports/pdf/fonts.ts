import { Font } from "@react-pdf/renderer";
import { carriedFaces } from "virtual:pdf-font-files";

export const standardFamily = "Helvetica";

// The standard PDF faces: nothing is embedded, so the files stay small.
Font.register({
  family: standardFamily,
  fonts: [
    { src: "Helvetica" },
    { src: "Helvetica-Bold", fontWeight: "bold" },
    { src: "Helvetica-Oblique", fontStyle: "italic" },
  ],
});

// For texts with letters the standard faces lack, in the order a character is looked
// for in them. Liberation Sans has Helvetica's widths, so a text sets alike in either;
// the others draw only what the faces before them lack. The renderer embeds only the
// letters a document uses, and places a mark on its letter by the face's own positions
// (the renderer's offset of a glyph is mended in web/patches).
export const embeddedFamilies: string[] = carriedFaces.map(({ family }) => family);
for (const { family, regular, bold } of carriedFaces) {
  Font.register({ family, fonts: [{ src: regular }, { src: bold, fontWeight: "bold" }] });
}

// Words are never split at syllables: a text breaks between its words, and a cell
// narrower than one of its words says itself where that word may break.
Font.registerHyphenationCallback((word) => [word]);

/** The families a text is drawn in, each character in the first that has it. */
export type FontFamily = string[];

// Ligatures are left out: a search in the file finds "fl" only where it is drawn as two letters.
export const fontFeatures = { liga: false, clig: false };

export interface TextStyle {
  fontSize: number;
  bold?: boolean;
  /** The families the text is drawn in; the standard one unless said. */
  family?: FontFamily;
}

const weight = (bold?: boolean) => (bold ? "bold" : "normal");

// A face once it is loaded.
const loadedFace = (family: string, bold?: boolean) => Font.getFont({ fontFamily: family, fontWeight: weight(bold) })?.data;

type Shaper = { layout: (text: string, ...settings: unknown[]) => unknown };

// The renderer shapes a text anew each time it measures it, and it measures a cell
// several times while it lays a page out; shaping a Devanagari or Thai syllable costs
// many times what a Latin word does, and a list repeats its clubs and classes hundreds
// of times. Each embedded face keeps the runs it shaped, by their text and settings,
// while its worker lives; the renderer reads them and never changes them.
const keptRuns = 20_000;
const remembering = new WeakSet<Shaper>();
function rememberShapedRuns(face: Shaper) {
  if (remembering.has(face)) return;
  remembering.add(face);
  const shape = face.layout.bind(face);
  const runs = new Map<string, unknown>();
  face.layout = (text, ...settings) => {
    const key = `${JSON.stringify(settings)}|${text}`;
    let run = runs.get(key);
    if (run === undefined) {
      if (runs.size >= keptRuns) runs.clear();
      run = shape(text, ...settings);
      runs.set(key, run);
    }
    return run;
  };
}

/** Loads the normal and bold faces of the families, so texts can be measured while the documents are built. */
export async function loadFonts(families: string[]) {
  await Promise.all(
    families.flatMap((fontFamily) => [false, true].map((bold) => Font.load({ fontFamily, fontWeight: weight(bold) }))),
  );
  for (const family of families.filter((name) => embeddedFamilies.includes(name))) {
    for (const bold of [false, true]) rememberShapedRuns(face(family, bold) as unknown as Shaper);
  }
}

function face(family: string, bold?: boolean) {
  const data = loadedFace(family, bold);
  if (!data) throw new Error("the PDF fonts are not loaded");
  return data;
}

/** Whether both faces of the family are loaded and have a glyph for the character. */
export const familyHas = (family: string, char: string) => {
  const codePoint = char.codePointAt(0) ?? 0;
  return [false, true].every((bold) => loadedFace(family, bold)?.hasGlyphForCodePoint(codePoint) ?? false);
};

type Face = ReturnType<typeof face>;

// The text in runs of the face that draws them: each character in the first face
// that has it, as the renderer picks them, the last face for one none has.
function faceRuns(text: string, faces: Face[]): { face: Face; text: string }[] {
  if (faces.length === 1) return [{ face: faces[0], text }];
  const runs: { face: Face; text: string }[] = [];
  for (const char of text) {
    const codePoint = char.codePointAt(0) ?? 0;
    const drawing = faces.find((font) => font.hasGlyphForCodePoint(codePoint)) ?? faces[faces.length - 1];
    const last = runs[runs.length - 1];
    if (last?.face === drawing) last.text += char;
    else runs.push({ face: drawing, text: char });
  }
  return runs;
}

const facesOf = ({ bold, family = [standardFamily] }: Omit<TextStyle, "fontSize">) => family.map((name) => face(name, bold));

/** The width of a one-line text as the renderer sets it. */
export function textWidth(text: string, { fontSize, ...style }: TextStyle): number {
  return faceRuns(text, facesOf(style)).reduce((total, run) => {
    const advance = run.face.layout(run.text, fontFeatures).positions.reduce((sum, position) => sum + position.xAdvance, 0);
    return total + (advance * fontSize) / run.face.unitsPerEm;
  }, 0);
}

/** The height of one line of text as the renderer sets it: that of the tallest of its faces. */
export function lineHeight({ fontSize, ...style }: TextStyle): number {
  return Math.max(
    ...facesOf(style).map((font) => ((font.ascent - font.descent + font.lineGap) * fontSize) / font.unitsPerEm),
  );
}
