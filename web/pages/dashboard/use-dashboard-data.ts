import { useCallback, useEffect, useRef, useState } from "react";
import { getFirstParticipants, getParticipantStats } from "@/api/commands";
import type { Participant, ParticipantStats, Tournament } from "@/api/types";

// However many participants there are, the list shows no more than these, and
// only these are read: their number comes with the statistics.
export const LISTED_PARTICIPANTS = 100;

/** The statistics and the first participants of the tournament; only the latest load may change them. */
export function useDashboardData(tournament: Tournament | null) {
  const [statistics, setStatistics] = useState<ParticipantStats | null>(null);
  const [participants, setParticipants] = useState<Participant[]>([]);
  const [loading, setLoading] = useState(true);
  const requestCounter = useRef(0);

  const load = useCallback(async () => {
    if (!tournament) return;
    requestCounter.current += 1;
    const thisLoad = requestCounter.current;
    try {
      const [loadedStatistics, loadedParticipants] = await Promise.all([
        getParticipantStats(tournament.id),
        getFirstParticipants(tournament.id, LISTED_PARTICIPANTS),
      ]);
      if (thisLoad !== requestCounter.current) return;
      setStatistics(loadedStatistics);
      setParticipants(loadedParticipants);
    } catch (error) {
      if (thisLoad !== requestCounter.current) return;
      console.error("Failed to load dashboard data:", error);
    }
    setLoading(false);
  }, [tournament]);

  useEffect(() => {
    void load();
  }, [load]);

  return { statistics, participants, loading, reload: load };
}
