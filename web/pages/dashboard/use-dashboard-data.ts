import { useCallback, useEffect, useRef, useState } from "react";
import { getParticipantStats, getParticipants } from "@/api/commands";
import type { Participant, ParticipantStats, Tournament } from "@/api/types";

/** The statistics and participants of the tournament; only the latest load may change them. */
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
        getParticipants(tournament.id),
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
