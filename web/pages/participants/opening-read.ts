/** What a page's first load gets from the read started when the page was first drawn. */
export interface OpeningAnswer<T> {
  // The answer, when it came in before it was asked for.
  answered: T | null;
  answer: Promise<T>;
}

/**
 * A read started as the page is first drawn, so the program answers while the
 * page builds its frame. It is handed out once, and only for the tournament it
 * was made for: any later load reads afresh.
 */
export function startOpeningRead<T>(tournamentId: string, read: () => Promise<T>) {
  let answered: T | null = null;
  let taken = false;
  const answer = read();
  // A read the page never takes (it was left before its first load) fails silently.
  void answer.then(
    (value) => {
      answered = value;
    },
    () => undefined,
  );
  return {
    take(current: string): OpeningAnswer<T> | null {
      const usable = !taken && current === tournamentId;
      taken = true;
      return usable ? { answered, answer } : null;
    },
  };
}
