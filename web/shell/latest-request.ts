import { useState } from "react";

/**
 * Requests whose answers come back in any order, of which only the newest may
 * change what is shown: an answer that a later request overtook is dropped.
 */
export interface LatestRequest {
  /** Starts a request; the check it returns says whether that request is still the newest. */
  start(): () => boolean;
  /** Outdates every request started so far, as one that nothing shows any more. */
  drop(): void;
}

export function latestRequest(): LatestRequest {
  let newest = 0;
  return {
    start() {
      const own = ++newest;
      return () => own === newest;
    },
    drop() {
      newest += 1;
    },
  };
}

/** The same requests for the whole life of a component. */
export function useLatestRequest(): LatestRequest {
  const [requests] = useState(latestRequest);
  return requests;
}
