// A list of participants kept from page to page (the header search's) reads
// them again after a call that may have changed what it shows.
type Listener = () => void;

const listeners = new Set<Listener>();

export function onParticipantsChanged(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The call, telling the kept lists once it has ended, also in failure: it may have written before its answer was lost. */
export function changingParticipants<T>(call: Promise<T>): Promise<T> {
  return call.finally(() => {
    for (const listener of listeners) listener();
  });
}
