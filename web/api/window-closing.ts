// The desktop host asks the page before it closes a window and waits a few
// seconds at most for the answer: work registered here (saves still waiting,
// say) is finished first, as far as it can be in that time. What is still not
// stored then is put to the organiser as a question, which the host asks
// before the window goes, so closing the window loses nothing unasked.

/** The question the host asks before the window goes, in the interface's language. */
export type CloseQuestion = { title: string; text: string; keepOpen: string; closeAnyway: string };

export type ClosingWork = {
  /** Stores what it still can: what waits goes at once, what failed is tried again. */
  finish: () => Promise<unknown>;
  /** Once `finish` is done or the time for it is over: the question about what is still not stored, or null. */
  question: () => CloseQuestion | null;
};

declare global {
  interface Window {
    __VELMORA_BEFORE_CLOSE__?: () => Promise<CloseQuestion | null>;
  }
}

// Within the host's wait, so the page still answers when a save waits on a
// database that another program holds.
const FINISH_WAIT_MS = 2000;

const works = new Set<ClosingWork>();

window.__VELMORA_BEFORE_CLOSE__ = async () => {
  const registered = [...works];
  let timer: ReturnType<typeof setTimeout> | undefined;
  const waitOver = new Promise<void>((resolve) => (timer = setTimeout(resolve, FINISH_WAIT_MS)));
  await Promise.race([Promise.allSettled(registered.map((work) => work.finish())), waitOver]);
  clearTimeout(timer);
  for (const work of registered) {
    const question = work.question();
    if (question) return question;
  }
  return null;
};

/** Does `work` before the window closes, until the returned function takes it back. */
export function finishBeforeClosing(work: ClosingWork): () => void {
  works.add(work);
  return () => void works.delete(work);
}
