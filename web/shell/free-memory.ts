// The program's web process offers its pages a call that gives the memory
// lying free back to the system at once, instead of at its next memory look
// minutes later; a page opened elsewhere (a test's) has none.
declare global {
  interface Window {
    velmoraReleaseFreeMemory?: () => void;
  }
}

export const releaseFreeMemory = () => window.velmoraReleaseFreeMemory?.();
