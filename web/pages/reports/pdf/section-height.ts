import type { ReportGroup } from "@/api/types";
import { countryText } from "../country-text";

// A rough, generous measure of a group section in points: Helvetica's glyphs
// average well under 0.6 em, and a line of 8-point text takes about 10 points.
const charWidth = 8 * 0.6;
const lineHeight = 10;
const rowPadding = 6;
const headingsHeight = 50;
// What a page leaves for one group below the repeated header, with room to spare.
const roomOnOnePage = 620;

const linesOf = (text: string, width: number) => Math.max(1, Math.ceil((text.length * charWidth) / width));

/** Whether a group's section can be kept whole on a page; a longer one has to run on. */
export function fitsOnOnePage(group: ReportGroup, showFlags: boolean): boolean {
  const countryRoom = showFlags ? 34 : 35;
  let height = headingsHeight;
  for (const entry of group.entries) {
    const lines = Math.max(
      linesOf(entry.last_name, 80),
      linesOf(entry.first_name, 80),
      linesOf(entry.club, 80),
      linesOf(countryText(entry), countryRoom),
    );
    height += rowPadding + lines * lineHeight;
    if (height > roomOnOnePage) return false;
  }
  return true;
}
