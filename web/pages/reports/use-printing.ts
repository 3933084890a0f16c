import { useEffect, useState } from "react";
import { flushSync } from "react-dom";
import { printWindow } from "@/api/platform";

/**
 * Whether the page is being printed. The result tables draw only the rows in view
 * on screen; for the printout every row has to be in the page before it is laid out.
 */
export function usePrinting() {
  const [printing, setPrinting] = useState(false);
  useEffect(() => {
    const start = () => flushSync(() => setPrinting(true));
    const end = () => setPrinting(false);
    window.addEventListener("beforeprint", start);
    window.addEventListener("afterprint", end);
    return () => {
      window.removeEventListener("beforeprint", start);
      window.removeEventListener("afterprint", end);
    };
  }, []);

  // The web view may lay the printout out before it tells the page it prints.
  const print = () => {
    flushSync(() => setPrinting(true));
    printWindow();
  };
  return { printing, print };
}
