import { vi } from "vitest";

/**
 * jsdom lays nothing out: every box is 0 px high, so a list that draws only
 * the rows in view would draw none. This gives every scrolling box and every
 * row the heights a real window would measure.
 */
export function stubLayout({ boxHeight, rowHeight }: { boxHeight: number; rowHeight: number }) {
  vi.spyOn(Element.prototype, "clientHeight", "get").mockReturnValue(boxHeight);
  vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(rowHeight);
}

/** Scrolls the window, or a box, to `top` the way a user's wheel would. */
export function scrollTo(top: number, box?: HTMLElement) {
  if (box) box.scrollTop = top;
  else Object.defineProperty(window, "scrollY", { value: top, configurable: true });
  (box ?? window).dispatchEvent(new Event("scroll"));
}
