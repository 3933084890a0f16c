import { useWindowVirtualizer } from "@tanstack/react-virtual";
import { useEffect, useLayoutEffect, useRef, useState } from "react";

// Rows drawn beyond each edge of the window, so a quick scroll or a Tab to the
// next row meets rows that are already there. The first frame that shows rows
// draws only those in view, so the page shows up sooner; the margin follows in
// the frame after.
const OVERSCAN = 8;

// The element's distance from the top of the page, whatever the window is scrolled to.
function pageTop(element: HTMLElement): number {
  let top = 0;
  for (let box: Element | null = element; box instanceof HTMLElement; box = box.offsetParent) top += box.offsetTop;
  return top;
}

/**
 * The rows of a long list that the page scrolls through, narrowed to those in
 * the window: `listRef` marks where the list starts, `before` and `after` are
 * the heights that stand in for the rows not drawn, and `measureRow` takes
 * each drawn row (carrying `data-index`) so rows of any height line up. The
 * height reckoned for a row not yet drawn is one for all rows, or one per row.
 */
export function useWindowRows<T extends HTMLElement>(count: number, estimatedRowHeight: number | ((index: number) => number)) {
  const listRef = useRef<T>(null);
  const [listTop, setListTop] = useState(0);
  // What stands above the list (filters, cards) may change height with any render.
  useLayoutEffect(() => {
    if (listRef.current) setListTop(pageTop(listRef.current));
  });
  const [overscan, setOverscan] = useState(0);
  const hasRows = count > 0;
  useEffect(() => {
    if (!hasRows || overscan === OVERSCAN) return;
    // The first callback runs before the frame that shows the rows, the second after it.
    let frame = requestAnimationFrame(() => {
      frame = requestAnimationFrame(() => setOverscan(OVERSCAN));
    });
    return () => cancelAnimationFrame(frame);
  }, [hasRows, overscan]);
  const virtualizer = useWindowVirtualizer({
    count,
    estimateSize: typeof estimatedRowHeight === "number" ? () => estimatedRowHeight : estimatedRowHeight,
    overscan,
    scrollMargin: listTop,
  });
  const rows = virtualizer.getVirtualItems();
  const drawnStart = rows.length > 0 ? rows[0].start - listTop : 0;
  const drawnEnd = rows.length > 0 ? rows[rows.length - 1].end - listTop : 0;
  return {
    listRef,
    rows,
    before: drawnStart,
    // With no row drawn yet, the rest stands for the whole list.
    after: Math.max(virtualizer.getTotalSize() - drawnEnd, 0),
    measureRow: virtualizer.measureElement,
  };
}
