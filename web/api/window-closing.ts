// The desktop host asks the page before it closes a window and waits a few
// seconds at most for the answer: work registered here (saves still waiting,
// say) is finished first, so closing the window loses none of it.

declare global {
  interface Window {
    __VELMORA_BEFORE_CLOSE__?: () => Promise<unknown>;
  }
}

const tasks = new Set<() => Promise<unknown>>();

window.__VELMORA_BEFORE_CLOSE__ = () => Promise.allSettled([...tasks].map((task) => task()));

/** Runs `task` before the window closes, until the returned function takes it back. */
export function finishBeforeClosing(task: () => Promise<unknown>): () => void {
  tasks.add(task);
  return () => void tasks.delete(task);
}
