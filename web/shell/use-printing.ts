import { useSyncExternalStore } from "react";
import { flushSync } from "react-dom";
import { printWindow } from "@/api/platform";

// Lists that draw only the rows in view draw all of them while the page prints.
// One flag for the whole page, set before the print takes its picture.
let printing = false;
const listeners = new Set<() => void>();

function setPrinting(value: boolean) {
  if (printing === value) return;
  printing = value;
  flushSync(() => listeners.forEach((listener) => listener()));
}

window.addEventListener("beforeprint", () => setPrinting(true));
window.addEventListener("afterprint", () => setPrinting(false));

// Some print paths never say they ended; a page shown afresh draws its rows in view again.
const subscribe = (listener: () => void) => {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
    if (listeners.size === 0) printing = false;
  };
};

/** True while the page is being printed. */
export const usePrinting = () => useSyncExternalStore(subscribe, () => printing);

/** Prints the window with every row drawn: the web view may take its picture before it tells the page. */
export function printPage() {
  setPrinting(true);
  printWindow();
  // The web view's print returns once its dialog has closed and the pages are made; a
  // cancelled dialog never tells the page, which would go on showing the printout.
  setPrinting(false);
}
