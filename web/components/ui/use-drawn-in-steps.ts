import { useEffect, useState } from "react";

export interface DrawnInSteps {
  /** Drawn at once. */
  first: number;
  /** Drawn in each frame after. */
  step: number;
  /** Every one at once, as on paper, where nothing is drawn later. */
  all?: boolean;
}

/**
 * How many of `count` pieces of a page to draw now: `first` at once and `step`
 * more in each frame after, so that many pieces, or a few heavy ones, never
 * hold the page for longer than one step of them takes. Pieces once drawn stay
 * drawn when `count` changes.
 */
export function useDrawnInSteps(count: number, { first, step, all = false }: DrawnInSteps): number {
  const [drawn, setDrawn] = useState(first);
  const done = all || drawn >= count;
  useEffect(() => {
    if (done) return;
    const frame = requestAnimationFrame(() => setDrawn((shown) => shown + step));
    return () => cancelAnimationFrame(frame);
  }, [done, drawn, step]);
  return all ? count : Math.min(drawn, count);
}
