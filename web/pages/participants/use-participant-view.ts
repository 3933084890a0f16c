import { useCallback, useMemo, useState } from "react";
import type { Participant } from "@/api/types";
import { useFilterInAddress } from "./filter-in-address";
import { filterCounts, participantFilterRules } from "./participant-filters";
import { nextSorting, sortParticipants, type ParticipantSorting, type SortableColumn } from "./participant-sorting";

/** The rows the table shows: the loaded list through the chosen filter, in the chosen order. */
export function useParticipantView(participants: Participant[]) {
  const [filter, chooseFilter] = useFilterInAddress();
  const [sorting, setSorting] = useState<ParticipantSorting | null>(null);

  const counts = useMemo(() => filterCounts(participants), [participants]);
  const shown = useMemo(
    () => sortParticipants(participants.filter(participantFilterRules[filter]), sorting),
    [participants, filter, sorting],
  );
  // Stable, so the table's head and rows are not drawn again for a dialog or a toast.
  const sortBy = useCallback(
    (column: SortableColumn) => setSorting((current) => nextSorting(current, column)),
    [],
  );

  return { filter, chooseFilter, counts, shown, sortBy };
}
