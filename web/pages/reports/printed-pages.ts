// The web engine lays a printout out 1.25 times as wide as the paper's printable width
// in points: A4 inside the 15 mm margins that the print dialog opens with is 510.2 × 756.9
// points, so a printout is laid out 637.8 CSS pixels wide and its pages 946 high.
export const paperWidth = 637.8;
export const paperPageHeight = 946;

/** A group's heights as laid out on the paper's width, in CSS pixels. */
export interface PrintedGroup {
  /** Everything of the group's block but its rows: frame, title and column heads. */
  head: number;
  rows: number[];
  /** The space below the block, before the next one. */
  gap: number;
}

/** A run of a group's rows printed as one block with the group's title and column heads. */
export interface PrintedBlock {
  start: number;
  end: number;
  /** The block begins a new page. */
  newPage: boolean;
}

// A title never stands at a page foot with fewer rows under it.
const rowsUnderTitle = 3;

/**
 * Splits the groups into blocks that each fit on a page, so that a group that
 * continues on the next page starts it with its title and column heads again
 * (the web engine repeats no table head in a printout). A group that fits on a
 * page stays whole; a long one starts on the page it meets when at least its
 * first rows fit there. `top` is where the first group starts on the first page.
 */
export function planPrintedPages(top: number, groups: PrintedGroup[], pageHeight: number): PrintedBlock[][] {
  let used = top;
  return groups.map(({ head, rows, gap }) => {
    const height = head + rows.reduce((sum, row) => sum + row, 0);
    if (height <= pageHeight) {
      // The engine moves a block it cannot keep whole to the next page.
      if (used + height > pageHeight) used = 0;
      used += height + gap;
      return [{ start: 0, end: rows.length, newPage: false }];
    }
    const blocks: PrintedBlock[] = [];
    let start = 0;
    let newPage = false;
    const fits = (room: number) => {
      let end = start;
      for (let filled = 0; end < rows.length && filled + rows[end] <= room; end++) filled += rows[end];
      return end;
    };
    if (used > 0 && fits(pageHeight - used - head) < Math.min(rowsUnderTitle, rows.length)) newPage = true;
    while (start < rows.length) {
      const room = pageHeight - (newPage ? 0 : used) - head;
      // A row taller than a page goes alone and is cut where the page ends.
      const end = Math.max(fits(room), start + 1);
      blocks.push({ start, end, newPage });
      used = (newPage ? 0 : used) + head + rows.slice(start, end).reduce((sum, row) => sum + row, 0);
      start = end;
      newPage = true;
    }
    used += gap;
    return blocks;
  });
}
