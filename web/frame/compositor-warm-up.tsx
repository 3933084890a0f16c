import { useEffect, useState } from "react";

// Frames the compositor must have drawn with the warm-up in them before it goes.
const shownFrames = 3;
// How long after the layout first shows the page is left alone before the warm-up.
const idleAfterMs = 1500;

/**
 * Has the compositor draw, once while the program is idle, the kinds of layer
 * that a dialog is first to need: a translucent plain colour (the overlay) and a
 * painted layer at part opacity (a disabled field over one of the compositor's
 * own). Where GL is software, the first frame needing each compiles its shaders
 * (seconds on two cores when the driver's shader cache is empty), and that frame
 * would otherwise be the first dialog's. A few pixels in the window's corner, the
 * colour of the page under them, drawn for a few frames: nobody sees them.
 */
export function CompositorWarmUp() {
  const [shown, setShown] = useState(false);
  const [done, setDone] = useState(false);

  useEffect(() => {
    const timer = setTimeout(() => setShown(true), idleAfterMs);
    return () => clearTimeout(timer);
  }, []);

  useEffect(() => {
    if (!shown) return;
    let frames = 0;
    let request = 0;
    const frame = () => {
      frames += 1;
      if (frames > shownFrames) setDone(true);
      else request = requestAnimationFrame(frame);
    };
    request = requestAnimationFrame(frame);
    return () => cancelAnimationFrame(request);
  }, [shown]);

  if (!shown || done) return null;
  // Each its own fixed layer: inside another layer, either would be painted into that one.
  return (
    <>
      {/* A translucent plain colour, as a dialog's overlay. */}
      <div aria-hidden className="pointer-events-none fixed bottom-0 right-0 z-50 size-px bg-background/80" />
      {/* A painted layer with see-through corners, as a dialog's box, blended as it is drawn. */}
      <div
        aria-hidden
        className="pointer-events-none fixed bottom-0 right-[3px] z-50 size-[2px] rounded-full border border-background bg-background will-change-transform"
      />
      {/* A painted layer at half opacity (the border keeps it from being a plain colour). */}
      <div
        aria-hidden
        className="pointer-events-none fixed bottom-0 right-px z-50 size-[2px] border border-background bg-background opacity-50 will-change-transform"
      />
    </>
  );
}
