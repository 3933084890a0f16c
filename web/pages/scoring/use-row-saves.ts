import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import type { Participant } from "@/api/types";
import { finishBeforeClosing } from "@/api/window-closing";
import { participantDisplayName } from "@/components/participant-labels";
import { i18n } from "@/shell/i18n";
import { RowSaves } from "./row-saves";
import type { CellAddress } from "./score-fields";

const STATUS_SHOWN_MS = 2000;
const HIGHLIGHT_MS = 3000;
// Long enough to be read, with a row's name or several in it.
const LEFT_UNSTORED_SHOWN_MS = 15_000;

export type SaveStatus = "saving" | "saved" | "idle";
type Timer = ReturnType<typeof setTimeout>;

// The rows of a tournament whose typed values are not all stored when the grid goes
// (refused, failed, or still on their way): the next grid of that tournament goes on
// with them, so nothing typed is dropped by leaving the page.
const keptRows = new Map<string, RowSaves>();
// The rows of the grid on the screen.
const shownRows = new Set<RowSaves>();
const everyRowSet = () => new Set([...shownRows, ...keptRows.values()]);

// The question names this many participants; the count says how many there are.
const MOST_NAMES_ASKED = 10;

// Before the window closes, every row still waiting is saved and every failed one
// tried again, shown or kept; whatever is then still not stored is asked about.
finishBeforeClosing({
  finish: () => Promise.allSettled([...everyRowSet()].map((rows) => rows.sendWaiting())),
  question: () => {
    const unstored = [...everyRowSet()].flatMap((rows) => rows.participantsNotStored());
    if (unstored.length === 0) return null;
    const shown = unstored.slice(0, MOST_NAMES_ASKED).map(participantDisplayName);
    if (unstored.length > MOST_NAMES_ASKED) shown.push("…");
    return {
      title: i18n.t("scoring.closeQuestionTitle"),
      text: i18n.t("scoring.closeQuestion", { count: unstored.length, names: shown.join("; ") }),
      keepOpen: i18n.t("scoring.keepWindowOpen"),
      closeAnyway: i18n.t("scoring.closeAnyway"),
    };
  },
});

export type RowSavesOptions = {
  tournamentId: string;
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
 * for two seconds after its save, the row saved last highlighted for three, a
 * message when a save fails or is refused, and one when the grid goes while rows
 * are not stored.
 */
export function useRowSaves({ tournamentId, participants, readAt, editing, holdSaves }: RowSavesOptions) {
  const { t } = useTranslation();
  const translate = useRef(t);
  translate.current = t;
  // A new revision makes the grid draw again after the texts changed.
  const [, setRevision] = useState(0);
  const [statuses, setStatuses] = useState<Record<string, SaveStatus>>({});
  const [highlighted, setHighlighted] = useState<string | null>(null);
  const statusTimers = useRef(new Map<string, Timer>());
  const highlightTimer = useRef<Timer | null>(null);
  const [saves] = useState(() => keptRows.get(tournamentId) ?? new RowSaves());
  saves.editing = editing;
  saves.holdSaves = holdSaves;

  useLayoutEffect(() => {
    saves.takeInList(participants, readAt);
  }, [participants]);

  useEffect(() => {
    const setStatus = (id: string, status: SaveStatus) => setStatuses((shown) => ({ ...shown, [id]: status }));
    const clearStatusTimer = (id: string) => {
      const timer = statusTimers.current.get(id);
      if (timer !== undefined) clearTimeout(timer);
      statusTimers.current.delete(id);
    };
    saves.open({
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
    keptRows.delete(tournamentId);
    shownRows.add(saves);
    const statusTimerMap = statusTimers.current;
    return () => {
      shownRows.delete(saves);
      saves.close();
      if (saves.holdsTyped) keptRows.set(tournamentId, saves);
      const unstored = saves.troubledParticipants();
      if (unstored.length > 0) {
        toast.warning(
          translate.current("scoring.leftUnstored", {
            count: unstored.length,
            names: unstored.map(participantDisplayName).join("; "),
          }),
          { duration: LEFT_UNSTORED_SHOWN_MS },
        );
      }
      for (const timer of statusTimerMap.values()) clearTimeout(timer);
      statusTimerMap.clear();
      if (highlightTimer.current !== null) clearTimeout(highlightTimer.current);
    };
  }, []);

  return {
    drafts: saves.drafts,
    troubles: saves.troubles,
    statuses,
    highlighted,
    change: saves.change,
    correct: saves.correct,
    keepTyped: saves.keepTyped,
    takeStored: saves.takeStored,
    retry: saves.retry,
  };
}
