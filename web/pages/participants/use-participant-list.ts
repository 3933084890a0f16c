import { useCallback, useEffect, useLayoutEffect, useState } from "react";
import type { Participant } from "@/api/types";
import { showFailure } from "@/shell/failures";
import { useLatestRequest } from "@/shell/latest-request";
import { readParticipantList } from "@/shell/participant-list/read-participant-list";
import { useParticipantEdits } from "@/shell/stores/participant-edits";
import { startOpeningRead } from "./opening-read";

/**
 * The participants of the tournament, read as the page opens and again after
 * every change that the table has to show.
 */
export function useParticipantList(tournamentId: string | undefined) {
  const [participants, setParticipants] = useState<Participant[]>([]);
  // A page that will load starts in the loading state, so its first frame is not an empty list.
  const [loading, setLoading] = useState(tournamentId !== undefined);
  // An answer for a tournament that is no longer the active one, or overtaken by a later reload, is dropped.
  const loads = useLatestRequest();

  // The program reads the list while the page builds its first frame, instead of
  // after it; the first load of the visit takes that answer. Like every read it is
  // parsed in the list's worker: 10,000 participants parsed on the page's thread
  // held it for up to a quarter of a second.
  const [openingRead] = useState(() =>
    tournamentId === undefined ? null : startOpeningRead(tournamentId, () => readParticipantList(tournamentId)),
  );
  const reload = useCallback(async () => {
    if (tournamentId === undefined) return;
    const isLatest = loads.start();
    const opening = openingRead?.take(tournamentId);
    if (opening?.answered) {
      setParticipants(opening.answered);
      setLoading(false);
      return;
    }
    setLoading(true);
    try {
      const list = await (opening?.answer ?? readParticipantList(tournamentId));
      if (isLatest()) setParticipants(list);
    } catch (error) {
      if (isLatest()) showFailure(error);
    } finally {
      if (isLatest()) setLoading(false);
    }
  }, [tournamentId, openingRead, loads]);

  // Run as the page is committed, before it is painted: a list that came in while
  // the page was built is drawn in that same frame, not one frame after "loading".
  useLayoutEffect(() => {
    void reload();
  }, [reload]);

  // A save in the participant dialog of the header search changes what the table shows.
  useEffect(() => useParticipantEdits.subscribe(() => void reload()), [reload]);

  // A check-in changes one flag the program already stored: the row changes without a reload.
  const markCheckedIn = useCallback((id: string, checkedIn: boolean) => {
    setParticipants((list) => list.map((entry) => (entry.id === id ? { ...entry, checked_in: checkedIn } : entry)));
  }, []);

  return { participants, loading, reload, markCheckedIn };
}
