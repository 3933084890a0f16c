import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { updateScore } from "@/api/commands";
import type { Participant } from "@/api/types";
import { finishBeforeClosing } from "@/api/window-closing";
import { nextInOrder } from "./read-order";
import {
  draftOf,
  emptyScoreDraft,
  limitScore,
  onlyDigits,
  parseScore,
  scoreFields,
  scoresToSave,
  type CellAddress,
  type ScoreDraft,
  type ScoreField,
} from "./score-fields";

const SAVE_DELAY_MS = 500;
const STATUS_SHOWN_MS = 2000;
const HIGHLIGHT_MS = 3000;
// How soon a row whose save waits for newer stored numbers looks again.
const HOLD_RETRY_MS = 100;

export type SaveStatus = "saving" | "saved" | "idle";
type Timer = ReturnType<typeof setTimeout>;

const sameDraft = (left: ScoreDraft, right: ScoreDraft) => scoreFields.every(({ field }) => left[field] === right[field]);

export type RowSavesOptions = {
  participants: Participant[];
  /** The number the read of `participants` took when it started. */
  readAt: number;
  /** The cell being edited, whose input keeps its text while a list comes in. */
  editing: CellAddress | null;
  /** While true, the stored numbers are being read anew: a due save waits for them. */
  holdSaves: boolean;
  onSaved: () => void;
};

/**
 * The texts of every row and their saves: each row is saved on its own, half a
 * second after its last change, with all six numbers. Only the fields typed into
 * and not yet stored are the row's own; every other field follows the stored
 * numbers of each reload, so a save never sends back numbers older than those.
 * A list read before a row's latest save was stored holds the row as it was
 * before that save, so it leaves that row alone; the cell being edited keeps
 * its text until it is left.
 * When the grid goes away, or the window closes, each row still waiting is
 * saved at once.
 */
export function useRowSaves({ participants, readAt, editing, holdSaves, onSaved }: RowSavesOptions) {
  const { t } = useTranslation();
  // Rows read their texts from here; a new revision makes the grid draw again after a change.
  const drafts = useRef(new Map<string, ScoreDraft>());
  const [, setRevision] = useState(0);
  const unsaved = useRef(new Map<string, Set<ScoreField>>());
  const savesUnderWay = useRef(new Map<string, number>());
  // The number each row's latest save took when it was stored.
  const storedAt = useRef(new Map<string, number>());
  // A stored number the edited cell did not take while it was being edited.
  const heldBack = useRef<(CellAddress & { text: string }) | null>(null);
  const editingNow = useRef(editing);
  editingNow.current = editing;
  const sending = useRef(new Set<Promise<unknown>>());
  const rowTimers = useRef(new Map<string, Timer>());
  const statusTimers = useRef(new Map<string, Timer>());
  const [statuses, setStatuses] = useState<Record<string, SaveStatus>>({});
  const [highlighted, setHighlighted] = useState<string | null>(null);
  const highlightTimer = useRef<Timer | null>(null);
  const removed = useRef(false);
  const hold = useRef(holdSaves);
  hold.current = holdSaves;
  const onSavedRef = useRef(onSaved);
  onSavedRef.current = onSaved;

  const redraw = () => setRevision((count) => count + 1);

  // A row with a save under way, or stored after this list was read, keeps its texts.
  useLayoutEffect(() => {
    const edited = editingNow.current;
    for (const participant of participants) {
      const { id } = participant;
      const shown = drafts.current.get(id);
      if (shown && ((savesUnderWay.current.get(id) ?? 0) > 0 || readAt < (storedAt.current.get(id) ?? 0))) continue;
      const stored = draftOf(participant);
      const own = unsaved.current.get(id);
      if (shown) for (const field of own ?? []) stored[field] = shown[field];
      if (shown && edited?.id === id && !own?.has(edited.field)) {
        const { field } = edited;
        heldBack.current = shown[field] === stored[field] ? null : { ...edited, text: stored[field] };
        stored[field] = shown[field];
      }
      if (!shown || !sameDraft(shown, stored)) drafts.current.set(id, stored);
    }
    redraw();
  }, [participants]);

  const setStatus = (id: string, status: SaveStatus) => setStatuses((shown) => ({ ...shown, [id]: status }));

  const showSaved = (id: string) => {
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
  };

  const countSave = (id: string, step: 1 | -1) =>
    savesUnderWay.current.set(id, (savesUnderWay.current.get(id) ?? 0) + step);

  // A held-back number is the one stored: the cell's text was not typed, so it goes back unchanged.
  const toSend = (id: string) => {
    const draft = drafts.current.get(id) ?? emptyScoreDraft;
    const held = heldBack.current;
    return held?.id === id ? { ...draft, [held.field]: held.text } : draft;
  };

  const send = (id: string) => {
    const values = scoresToSave(toSend(id));
    const sentFields = unsaved.current.get(id);
    unsaved.current.delete(id);
    countSave(id, 1);
    if (!removed.current) {
      const statusTimer = statusTimers.current.get(id);
      if (statusTimer !== undefined) clearTimeout(statusTimer);
      statusTimers.current.delete(id);
      setStatus(id, "saving");
    }
    const sent = updateScore(id, ...values).then(
      () => {
        countSave(id, -1);
        storedAt.current.set(id, nextInOrder());
        if (removed.current) return;
        showSaved(id);
        onSavedRef.current();
      },
      (error: unknown) => {
        countSave(id, -1);
        console.error("Failed to save score:", error);
        // The typed texts stay the row's own, so no reload replaces them.
        if (sentFields) unsaved.current.set(id, new Set([...sentFields, ...(unsaved.current.get(id) ?? [])]));
        if (removed.current) return;
        setStatus(id, "idle");
        toast.error(t("scoring.saveFailed"));
      },
    );
    sending.current.add(sent);
    void sent.finally(() => sending.current.delete(sent));
    return sent;
  };

  // Every row still waiting goes at once; the answer waits for those and for the saves under way.
  const sendWaiting = () => {
    for (const [id, timer] of rowTimers.current) {
      clearTimeout(timer);
      send(id);
    }
    rowTimers.current.clear();
    return Promise.allSettled([...sending.current]);
  };

  const due = (id: string) => {
    if (hold.current) {
      rowTimers.current.set(
        id,
        setTimeout(() => due(id), HOLD_RETRY_MS),
      );
      return;
    }
    rowTimers.current.delete(id);
    send(id);
  };

  const schedule = (id: string) => {
    const pending = rowTimers.current.get(id);
    if (pending !== undefined) clearTimeout(pending);
    rowTimers.current.set(
      id,
      setTimeout(() => due(id), SAVE_DELAY_MS),
    );
  };

  useEffect(() => {
    removed.current = false;
    const statusTimerMap = statusTimers.current;
    const takeBack = finishBeforeClosing(sendWaiting);
    return () => {
      takeBack();
      removed.current = true;
      void sendWaiting();
      for (const timer of statusTimerMap.values()) clearTimeout(timer);
      statusTimerMap.clear();
      if (highlightTimer.current !== null) clearTimeout(highlightTimer.current);
    };
    // Sending reads only refs, which live as long as the grid.
  }, []);

  /** Takes what reached the cell's input; text without a digit where there was one is refused. */
  const change = (id: string, field: ScoreField, typed: string) => {
    const draft = drafts.current.get(id) ?? emptyScoreDraft;
    const text = onlyDigits(typed);
    if (text === draft[field] || (text === "" && typed !== "")) return;
    if (heldBack.current?.id === id && heldBack.current.field === field) heldBack.current = null;
    drafts.current.set(id, { ...draft, [field]: text });
    unsaved.current.set(id, new Set(unsaved.current.get(id)).add(field));
    schedule(id);
    redraw();
  };

  // Leaving a cell shows what will be stored: "" becomes "0", "007" "7", a count of "12345" "9999".
  const correct = (id: string, field: ScoreField) => {
    const shown = drafts.current.get(id);
    if (!shown) return;
    let draft = shown;
    const held = heldBack.current;
    if (held?.id === id && held.field === field) {
      // Left without a key typed: the cell takes the number stored meanwhile.
      heldBack.current = null;
      draft = { ...draft, [field]: held.text };
    }
    const corrected = String(limitScore(field, parseScore(draft[field])));
    if (corrected !== draft[field]) draft = { ...draft, [field]: corrected };
    if (draft === shown) return;
    drafts.current.set(id, draft);
    redraw();
  };

  return { drafts: drafts.current, statuses, highlighted, change, correct };
}
