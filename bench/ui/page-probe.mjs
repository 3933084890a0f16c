// Timings taken inside the page, so WebDriver's own round trips stay out of
// them. A probe is armed, a real click or key is sent through WebDriver, and
// the probe gives the time from that event to the end of the first frame in
// which the page shows the awaited state.
//
// A state is { present: [[css, text?]], absent: [[css]], changed: { css, from },
// value: { css, text } }: every listed element found (with exactly that text),
// none of the absent ones, the first `changed` element's text no longer
// `from`, the `value` input holding `text`.

const arm = `
  const [eventType, state] = arguments;
  const matching = ([css, text]) =>
    [...document.querySelectorAll(css)].some((el) => text === undefined || el.textContent.trim() === text);
  const reached = () =>
    (state.present ?? []).every(matching) &&
    !(state.absent ?? []).some(matching) &&
    (!state.changed || (document.querySelector(state.changed.css)?.textContent ?? null) !== state.changed.from) &&
    (!state.value || document.querySelector(state.value.css)?.value === state.value.text);
  const probe = (window.__uiBenchProbe = { start: null, end: null });
  addEventListener(
    eventType,
    (event) => {
      const now = performance.now();
      probe.start = event.timeStamp > 0 && event.timeStamp <= now ? event.timeStamp : now;
      // A frame whose callbacks find the state paints it; the task after that frame ends it.
      const look = () => (reached() ? setTimeout(() => (probe.end = performance.now())) : requestAnimationFrame(look));
      requestAnimationFrame(look);
    },
    { capture: true, once: true },
  );`;

const result = `
  const done = arguments[arguments.length - 1];
  const wait = () => {
    const probe = window.__uiBenchProbe;
    if (probe?.end != null) done(probe.end - probe.start);
    else setTimeout(wait, 20);
  };
  wait();`;

// Milliseconds from the event `eventType` that `act()` causes to the frame showing `state`.
export async function timeEvent(driver, eventType, state, act) {
  await driver.executeScript(arm, eventType, state);
  await act();
  return driver.executeAsyncScript(result);
}

// Waits until the page has drawn twenty frames in a row without a gap over
// 50 ms, at the earliest after `minMs` (saves and reloads that follow an edit)
// and at the latest after `maxMs` of drawing, so a page that never calms down
// still lets the run go on.
export function waitForQuiet(driver, minMs = 0, maxMs = 120_000) {
  return driver.executeAsyncScript(
    `const [minMs, maxMs, done] = arguments;
     const start = performance.now();
     let last = start;
     let calm = 0;
     const frame = (now) => {
       calm = now - last < 50 ? calm + 1 : 0;
       last = now;
       if ((now - start >= minMs && calm >= 20) || now - start >= maxMs) done();
       else requestAnimationFrame(frame);
     };
     requestAnimationFrame(frame);`,
    minMs,
    maxMs,
  );
}

// Records every gap over 50 ms between two frames from now on, with its end
// as a wall-clock time; `longestFrameGap` reads them.
export const watchFrameGaps = (driver) =>
  driver.executeScript(`
    const watch = (window.__uiBenchFrames = { gaps: [], last: performance.now() });
    const frame = (now) => {
      if (now - watch.last > 50) watch.gaps.push([performance.timeOrigin + now, now - watch.last]);
      watch.last = now;
      if (!watch.stopped) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);`);

// Every gap over 50 ms recorded since `watchFrameGaps`, as [end, length], the
// last one being the time since the latest frame; the watch stops.
export const frameGaps = (driver) =>
  driver.executeScript(`
    const watch = window.__uiBenchFrames;
    watch.stopped = true;
    const now = performance.now();
    return [...watch.gaps, [performance.timeOrigin + now, now - watch.last]];`);

// The longest part of a gap that lies between the wall-clock times `sinceMs` and `untilMs`.
export const longestGapIn = (gaps, sinceMs, untilMs = Infinity) =>
  Math.max(0, ...gaps.map(([end, gap]) => Math.min(end, untilMs) - Math.max(end - gap, sinceMs)));

// The longest time the page drew no frame after the wall-clock time `sinceMs`.
export const longestFrameGap = async (driver, sinceMs) => longestGapIn(await frameGaps(driver), sinceMs);

// From now on notes the wall-clock time of the next `eventType` event, of the
// first frame after it in which an element `css` holds `text`, and of the frame
// from which on, after that, the page drew ten frames in a row without a gap
// over 50 ms (settled); `noted` reads them.
export const noteEventAndText = (driver, eventType, css, text) =>
  driver.executeScript(
    `const [eventType, css, text] = arguments;
     const note = (window.__uiBenchNote = { event: null, shown: null, settled: null });
     addEventListener(eventType, () => (note.event = performance.timeOrigin + performance.now()), { capture: true, once: true });
     let last = performance.now();
     let calmSince = null;
     let calm = 0;
     const look = (now) => {
       const wall = performance.timeOrigin + now;
       if (note.shown === null) {
         if (note.event !== null && [...document.querySelectorAll(css)].some((el) => el.textContent.includes(text))) {
           note.shown = wall;
           calmSince = wall;
         }
       } else if (now - last > 50) {
         calmSince = wall;
         calm = 0;
       } else if (++calm >= 10) {
         note.settled = calmSince;
         return;
       }
       last = now;
       requestAnimationFrame(look);
     };
     requestAnimationFrame(look);`,
    eventType,
    css,
    text,
  );

export const noted = (driver) => driver.executeScript("return window.__uiBenchNote");
