import bidiFactory from "bidi-js";

const bidi = bidiFactory();
const strong: Record<string, "ltr" | "rtl"> = { L: "ltr", R: "rtl", AL: "rtl" };

/**
 * The direction a text is read in: that of its first strong letter, as a page's
 * dir="auto" takes it, left to right for a text without one. The renderer orders the
 * text's runs by the bidirectional algorithm within that direction, line by line.
 */
export function textDirection(text: string): "ltr" | "rtl" {
  for (const char of text) {
    const direction = strong[bidi.getBidiCharTypeName(char)];
    if (direction) return direction;
  }
  return "ltr";
}
