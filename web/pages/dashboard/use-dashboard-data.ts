import { useCallback, useEffect, useState } from "react";
import { getFirstParticipants, getParticipantStats } from "@/api/commands";
import type { Participant, ParticipantStats, Tournament } from "@/api/types";
import { useLatestRequest } from "@/shell/latest-request";

// However many participants there are, the list shows no more than these, and
// only these are read: their number comes with the statistics.
export const LISTED_PARTICIPANTS = 100;

/** The statistics and the first participants of the tournament; only the latest load may change them. */
export function useDashboardData(tournament: Tournament | null) {
  const [statistics, setStatistics] = useState<ParticipantStats | null>(null);
  const [participants, setParticipants] = useState<Participant[]>([]);
  const [loading, setLoading] = useState(true);
  const loads = useLatestRequest();

  const load = useCallback(async () => {
    if (!tournament) return;
    const isLatest = loads.start();
    try {
      const [loadedStatistics, loadedParticipants] = await Promise.all([
        getParticipantStats(tournament.id),
        getFirstParticipants(tournament.id, LISTED_PARTICIPANTS),
      ]);
      if (!isLatest()) return;
      setStatistics(loadedStatistics);
      setParticipants(loadedParticipants);
    } catch (error) {
      if (!isLatest()) return;
      console.error("Failed to load dashboard data:", error);
    }
    setLoading(false);
  }, [tournament, loads]);

  useEffect(() => {
    void load();
  }, [load]);

  return { statistics, participants, loading, reload: load };
}
