import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import type { Participant } from "@/api/types";
import { finishBeforeClosing } from "@/api/window-closing";
import { participantDisplayName } from "@/components/participant-labels";
import { RowSaves } from "./row-saves";
import type { CellAddress } from "./score-fields";

const STATUS_SHOWN_MS = 2000;
const HIGHLIGHT_MS = 3000;

export type SaveStatus = "saving" | "saved" | "idle";
type Timer = ReturnType<typeof setTimeout>;

export type RowSavesOptions = {
  participants: Participant[];
  /** The number the read of `participants` took when it started. */
  readAt: number;
  /** The cell being edited, whose input keeps its text while a list comes in. */
  editing: CellAddress | null;
  /** While true, the stored numbers are being read anew: a due save waits for them. */
  holdSaves: boolean;
};

/**
 * The rows' saves (see row-saves) as the grid shows them: each row's status, "saved"
 * for two seconds after its save, the row saved last highlighted for three, and a
 * message when a save fails or is refused.
 */
export function useRowSaves({ participants, readAt, editing, holdSaves }: RowSavesOptions) {
  const { t } = useTranslation();
  const translate = useRef(t);
  translate.current = t;
  // A new revision makes the grid draw again after the texts changed.
  const [, setRevision] = useState(0);
  const [statuses, setStatuses] = useState<Record<string, SaveStatus>>({});
  const [highlighted, setHighlighted] = useState<string | null>(null);
  const statusTimers = useRef(new Map<string, Timer>());
  const highlightTimer = useRef<Timer | null>(null);

  const [saves] = useState(() => {
    const setStatus = (id: string, status: SaveStatus) => setStatuses((shown) => ({ ...shown, [id]: status }));
    const clearStatusTimer = (id: string) => {
      const timer = statusTimers.current.get(id);
      if (timer !== undefined) clearTimeout(timer);
      statusTimers.current.delete(id);
    };
    return new RowSaves({
      redraw: () => setRevision((count) => count + 1),
      saving: (id) => {
        clearStatusTimer(id);
        setStatus(id, "saving");
      },
      saved: (id) => {
        setStatus(id, "saved");
        setHighlighted(id);
        if (highlightTimer.current !== null) clearTimeout(highlightTimer.current);
        highlightTimer.current = setTimeout(() => setHighlighted(null), HIGHLIGHT_MS);
        statusTimers.current.set(
          id,
          setTimeout(() => {
            statusTimers.current.delete(id);
            setStatus(id, "idle");
          }, STATUS_SHOWN_MS),
        );
      },
      changedElsewhere: (id, participant) => {
        setStatus(id, "idle");
        toast.error(translate.current("scoring.changedElsewhere", { name: participantDisplayName(participant) }));
      },
      failed: (id) => {
        setStatus(id, "idle");
        toast.error(translate.current("scoring.saveFailed"));
      },
    });
  });
  saves.editing = editing;
  saves.holdSaves = holdSaves;

  useLayoutEffect(() => {
    saves.takeInList(participants, readAt);
  }, [participants]);

  useEffect(() => {
    saves.open();
    const statusTimerMap = statusTimers.current;
    const takeBack = finishBeforeClosing(saves.sendWaiting);
    return () => {
      takeBack();
      saves.close();
      for (const timer of statusTimerMap.values()) clearTimeout(timer);
      statusTimerMap.clear();
      if (highlightTimer.current !== null) clearTimeout(highlightTimer.current);
    };
  }, []);

  return { drafts: saves.drafts, statuses, highlighted, change: saves.change, correct: saves.correct };
}
