import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { changedSinceRead, getParticipant, updateScore } from "@/api/commands";
import type { Participant } from "@/api/types";
import { finishBeforeClosing } from "@/api/window-closing";
import { participantDisplayName } from "@/components/participant-labels";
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

/** A row as stored, with the number its read or save took when it was called (see read-order). */
type StoredRow = { participant: Participant; at: number };

const sameDraft = (left: ScoreDraft, right: ScoreDraft) => scoreFields.every(({ field }) => left[field] === right[field]);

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
 * The texts of every row and their saves: each row is saved on its own, half a
 * second after its last change, with all six numbers and the `updated_at` of the
 * row as last read, and takes in the row as the save stored it; the list is not
 * read again. Only the fields typed into and not yet stored are the row's own;
 * every other field follows the newest stored row, whether a list or a save
 * brought it. The program refuses a save of a row changed elsewhere since it was
 * read (another window): the row then shows what is stored, and says so.
 * One save of a row is under way at a time, so each names the `updated_at` the
 * one before it stored; a row due meanwhile goes as soon as that one answers.
 * When the grid goes away, or the window closes, each row still waiting is
 * saved at once.
 */
export function useRowSaves({ participants, readAt, editing, holdSaves }: RowSavesOptions) {
  const { t } = useTranslation();
  // Rows read their texts from here; a new revision makes the grid draw again after a change.
  const drafts = useRef(new Map<string, ScoreDraft>());
  const [, setRevision] = useState(0);
  const unsaved = useRef(new Map<string, Set<ScoreField>>());
  const stored = useRef(new Map<string, StoredRow>());
  // The number each row's latest save took when it was sent: a list read before
  // it holds the row as it was before that save.
  const sentAt = useRef(new Map<string, number>());
  const rowSaves = useRef(new Map<string, Promise<void>>());
  const dueAgain = useRef(new Set<string>());
  // A stored number the edited cell did not take while it was being edited.
  const heldBack = useRef<(CellAddress & { text: string }) | null>(null);
  const editingNow = useRef(editing);
  editingNow.current = editing;
  const rowTimers = useRef(new Map<string, Timer>());
  const statusTimers = useRef(new Map<string, Timer>());
  const [statuses, setStatuses] = useState<Record<string, SaveStatus>>({});
  const [highlighted, setHighlighted] = useState<string | null>(null);
  const highlightTimer = useRef<Timer | null>(null);
  const removed = useRef(false);
  const hold = useRef(holdSaves);
  hold.current = holdSaves;

  const redraw = () => setRevision((count) => count + 1);

  // Fields typed and not yet stored stay as typed; so does the cell being edited,
  // until it is left, unless `showEdited` says the stored number must show at once.
  const takeIn = (participant: Participant, at: number, showEdited = false) => {
    const { id } = participant;
    if (at < Math.max(stored.current.get(id)?.at ?? 0, sentAt.current.get(id) ?? 0)) return;
    stored.current.set(id, { participant, at });
    const shown = drafts.current.get(id);
    const next = draftOf(participant);
    const own = unsaved.current.get(id);
    if (shown) for (const field of own ?? []) next[field] = shown[field];
    const edited = editingNow.current;
    if (showEdited && heldBack.current?.id === id) heldBack.current = null;
    if (shown && !showEdited && edited?.id === id && !own?.has(edited.field)) {
      const { field } = edited;
      heldBack.current = shown[field] === next[field] ? null : { ...edited, text: next[field] };
      next[field] = shown[field];
    }
    if (!shown || !sameDraft(shown, next)) drafts.current.set(id, next);
  };

  useLayoutEffect(() => {
    for (const participant of participants) takeIn(participant, readAt);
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

  // A held-back number is the one stored: the cell's text was not typed, so it goes back unchanged.
  const toSend = (id: string) => {
    const draft = drafts.current.get(id) ?? emptyScoreDraft;
    const held = heldBack.current;
    return held?.id === id ? { ...draft, [held.field]: held.text } : draft;
  };

  // Changed elsewhere: what was typed in the row is dropped, and the row shows what is stored.
  const showStored = async (id: string) => {
    unsaved.current.delete(id);
    dueAgain.current.delete(id);
    const timer = rowTimers.current.get(id);
    if (timer !== undefined) clearTimeout(timer);
    rowTimers.current.delete(id);
    const at = nextInOrder();
    const participant = await getParticipant(id);
    takeIn(participant, at, true);
    redraw();
    if (removed.current) return;
    setStatus(id, "idle");
    toast.error(t("scoring.changedElsewhere", { name: participantDisplayName(participant) }));
  };

  const failed = (id: string, error: unknown) => {
    console.error("Failed to save score:", error);
    if (removed.current) return;
    setStatus(id, "idle");
    toast.error(t("scoring.saveFailed"));
  };

  const saveOnce = async (id: string) => {
    const values = scoresToSave(toSend(id));
    const sentFields = unsaved.current.get(id);
    unsaved.current.delete(id);
    const at = nextInOrder();
    sentAt.current.set(id, at);
    if (!removed.current) {
      const statusTimer = statusTimers.current.get(id);
      if (statusTimer !== undefined) clearTimeout(statusTimer);
      statusTimers.current.delete(id);
      setStatus(id, "saving");
    }
    try {
      // A row never read is refused as changed, and then shows what is stored.
      const answer = await updateScore(id, ...values, stored.current.get(id)?.participant.updated_at ?? "");
      takeIn(answer, at);
      redraw();
      if (!removed.current) showSaved(id);
    } catch (error) {
      if (changedSinceRead(error)) {
        await showStored(id).catch((readError: unknown) => failed(id, readError));
        return;
      }
      // The typed texts stay the row's own, so no list replaces them.
      if (sentFields) unsaved.current.set(id, new Set([...sentFields, ...(unsaved.current.get(id) ?? [])]));
      failed(id, error);
    }
  };

  const save = (id: string): Promise<void> => {
    const underWay = rowSaves.current.get(id);
    if (underWay) {
      dueAgain.current.add(id);
      return underWay;
    }
    const saving = (async () => {
      do {
        await saveOnce(id);
      } while (dueAgain.current.delete(id));
      rowSaves.current.delete(id);
    })();
    rowSaves.current.set(id, saving);
    return saving;
  };

  // Every row still waiting goes at once; the answer waits for those and for the saves under way.
  const sendWaiting = () => {
    for (const [id, timer] of rowTimers.current) {
      clearTimeout(timer);
      void save(id);
    }
    rowTimers.current.clear();
    return Promise.allSettled([...rowSaves.current.values()]);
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
    void save(id);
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
