import { fontFamilyFor } from "./drawable-text";
import { type FontFamily, lineHeight, textWidth, type TextStyle } from "./fonts";
import { wrapLines } from "./text-lines";

// A4 landscape inside the page padding, in points.
const pageWidth = 841.89;
const pageHeight = 595.28;
export const pagePadding = 50;
const flowWidth = pageWidth - 2 * pagePadding;
// Room kept free between the last line of the flow and the footer's signature lines.
const footerGap = 12;

/** A text of the certificate with the family and size it is set in and its lines. */
export interface FittedText {
  family: FontFamily;
  fontSize: number;
  lines: string[];
}

interface TextRule extends TextStyle {
  minSize: number;
  width: number;
}

// The texts of the flow whose length the certificate cannot know, at their full size.
const flowTexts = {
  tournamentName: { fontSize: 20, bold: true, minSize: 12, width: flowWidth },
  tournamentLine: { fontSize: 11, minSize: 8, width: flowWidth },
  name: { fontSize: 26, bold: true, minSize: 14, width: flowWidth },
  club: { fontSize: 14, minSize: 9, width: flowWidth },
  classLine: { fontSize: 12, minSize: 8, width: flowWidth },
  // Inside the score box: 300 wide with a padding of 10.
  scoreDetails: { fontSize: 10, minSize: 7, width: 280 },
} satisfies Record<string, TextRule>;

type FlowTextKey = keyof typeof flowTexts;

// The director's and the referee's name above their signature labels, on at most two lines.
const signatureName: TextRule = { fontSize: 9, minSize: 6, width: 150 };

// The flow's texts of fixed content, and its vertical margins at full size.
export const fixedTexts = {
  title: { fontSize: 32, bold: true },
  subtitle: { fontSize: 14 },
  placement: { fontSize: 48, bold: true },
  scoreTotal: { fontSize: 22, bold: true },
} satisfies Record<string, TextStyle>;
export const footerText: TextStyle = { fontSize: 9 };

export const margins = {
  title: 8,
  subtitle: 4,
  headerBlock: 20,
  tournamentNameTop: 15,
  tournamentNameBottom: 5,
  tournamentLine: 2,
  divider: 20,
  placementBlock: 15,
  name: 15,
  club: 5,
  classLine: 10,
  scoreBox: 20,
  scoreDetails: 3,
};
// Margins counted twice stand above and below their element.
const marginTotal =
  Object.values(margins).reduce((sum, value) => sum + value, 0) + margins.divider + margins.placementBlock;
const dividerHeight = 2;
const scoreBoxPadding = 10;
const signatureLine = 1 + 5;

const blockHeight = (text: FittedText, rule: TextStyle) =>
  text.lines.length * lineHeight({ ...rule, fontSize: text.fontSize, family: text.family });

/**
 * The text in the largest size, from its full size down to its smallest, whose
 * lines take no more than `maxHeight`. A text too long for that even in its
 * smallest size keeps the lines that fit, the last one ending in "…".
 */
function fitText(text: string, rule: TextRule, maxHeight: number): FittedText {
  const family = fontFamilyFor(text);
  for (let fontSize = rule.fontSize; fontSize >= rule.minSize; fontSize -= 0.5) {
    const style = { ...rule, fontSize, family };
    const lines = wrapLines(text, rule.width, style);
    if (lines.length * lineHeight(style) <= maxHeight) return { family, fontSize, lines };
  }
  const style = { ...rule, fontSize: rule.minSize, family };
  const lines = wrapLines(text, rule.width, style);
  const kept = Math.max(1, Math.floor(maxHeight / lineHeight(style)));
  if (lines.length <= kept) return { family, fontSize: rule.minSize, lines };
  const shown = lines.slice(0, kept);
  // The text that does not fit stays out; the last line shown says so.
  let last = shown[kept - 1];
  while (last && textWidth(`${last}…`, style) > rule.width) last = last.slice(0, -1);
  shown[kept - 1] = `${last.trimEnd()}…`;
  return { family, fontSize: rule.minSize, lines: shown };
}

export interface CertificateLayout {
  texts: Record<FlowTextKey, FittedText>;
  director: FittedText;
  referee: FittedText;
  /** The share of their full size the flow's vertical margins keep. */
  marginScale: number;
  /** The height of the flow, centred above the footer. */
  flowHeight: number;
}

// How many lines of its full size each text may take, tried in turn: long texts
// keep their size over more lines while the page has room, then get smaller.
const allowances = [3, 2.5, 2, 1.5, 1];
// Margins give way to long texts down to this share of their size.
const smallestMarginScale = 0.5;

/**
 * Sizes and lines of a certificate's texts such that all of them fit one page
 * above its footer, every text as large as the room allows.
 */
export function fitCertificate(texts: Record<FlowTextKey, string>, director: string, referee: string): CertificateLayout {
  const signatureHeight = 2 * lineHeight(signatureName);
  const fittedDirector = fitText(director, signatureName, signatureHeight);
  const fittedReferee = fitText(referee, signatureName, signatureHeight);
  const footerHeight =
    signatureLine +
    lineHeight(footerText) +
    Math.max(blockHeight(fittedDirector, signatureName), blockHeight(fittedReferee, signatureName));
  const flowHeight = pageHeight - 2 * pagePadding - footerHeight - footerGap;
  const fixedHeight =
    Object.values(fixedTexts).reduce((sum, style) => sum + lineHeight(style), 0) + dividerHeight + 2 * scoreBoxPadding;
  const keys = Object.keys(flowTexts) as FlowTextKey[];

  const layoutFor = (allowance: number) => {
    const fitted = Object.fromEntries(
      keys.map((key) => [key, fitText(texts[key], flowTexts[key], allowance * lineHeight(flowTexts[key]))]),
    ) as Record<FlowTextKey, FittedText>;
    const textHeight = keys.reduce((sum, key) => sum + blockHeight(fitted[key], flowTexts[key]), 0);
    const marginScale = Math.min(1, (flowHeight - fixedHeight - textHeight) / marginTotal);
    return { texts: fitted, director: fittedDirector, referee: fittedReferee, marginScale, flowHeight };
  };
  for (const allowance of allowances) {
    const layout = layoutFor(allowance);
    if (layout.marginScale >= smallestMarginScale) return layout;
  }
  // At one line of full size each the texts fit with room to spare; this is for labels
  // of a language far longer than any the interface has.
  return { ...layoutFor(1), marginScale: smallestMarginScale };
}
