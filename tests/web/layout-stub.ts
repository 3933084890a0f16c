import { vi } from "vitest";

// The height a box's content takes: its padding and what it holds, each row
// (an element carrying data-index) `rowHeight` high.
function contentHeight(element: Element, rowHeight: number): number {
  if (element.hasAttribute("data-index")) return rowHeight;
  const style = element instanceof HTMLElement ? element.style : null;
  const padding = (parseFloat(style?.paddingTop ?? "") || 0) + (parseFloat(style?.paddingBottom ?? "") || 0);
  let children = 0;
  for (const child of element.children) children += contentHeight(child, rowHeight);
  return padding + children;
}

/**
 * jsdom lays nothing out: every box is 0 px high, so a list that draws only
 * the rows in view would draw none. This gives rows their height and every
 * box the height of its content, up to `boxHeight`, as a box with a maximum
 * height would be in a real window.
 */
export function stubLayout({ boxHeight, rowHeight }: { boxHeight: number; rowHeight: number }) {
  vi.spyOn(Element.prototype, "clientHeight", "get").mockImplementation(function (this: Element) {
    return Math.min(boxHeight, contentHeight(this, rowHeight));
  });
  vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockImplementation(function (this: HTMLElement) {
    return contentHeight(this, rowHeight);
  });
}

/** Scrolls the window, or a box, to `top` the way a user's wheel would. */
export function scrollTo(top: number, box?: HTMLElement) {
  if (box) box.scrollTop = top;
  else Object.defineProperty(window, "scrollY", { value: top, configurable: true });
  (box ?? window).dispatchEvent(new Event("scroll"));
}
