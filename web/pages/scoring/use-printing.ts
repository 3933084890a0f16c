import { useEffect, useState } from "react";
import { flushSync } from "react-dom";

/**
 * True while the page is being printed. A list that draws only the rows in view
 * draws all of them then; the change is drawn before the print takes its picture.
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
  return printing;
}
