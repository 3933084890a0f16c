import { changedSinceRead, getParticipant, updateScore } from "@/api/commands";
import type { Participant } from "@/api/types";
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
// How soon a row whose save waits for newer stored numbers looks again.
const HOLD_RETRY_MS = 100;

type Timer = ReturnType<typeof setTimeout>;

/** A row as stored, with the number its read or save took when it was called (see read-order). */
type StoredRow = { participant: Participant; at: number };

const sameDraft = (left: ScoreDraft, right: ScoreDraft) => scoreFields.every(({ field }) => left[field] === right[field]);

/** What the grid hears of the saves; only `redraw` is heard once the grid has gone. */
export type RowSaveEvents = {
  /** The texts of a row changed. */
  redraw(): void;
  saving(id: string): void;
  saved(id: string): void;
  /** The save was refused, the row having changed elsewhere; it now shows `participant` as stored. */
  changedElsewhere(id: string, participant: Participant): void;
  failed(id: string): void;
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
export class RowSaves {
  /** The texts the rows show. */
  readonly drafts = new Map<string, ScoreDraft>();
  /** The cell being edited, whose input keeps its text while a list comes in. */
  editing: CellAddress | null = null;
  /** While true, the stored numbers are being read anew: a due save waits for them. */
  holdSaves = false;

  private readonly unsaved = new Map<string, Set<ScoreField>>();
  private readonly stored = new Map<string, StoredRow>();
  // The number each row's latest save took when it was sent: a list read before
  // it holds the row as it was before that save.
  private readonly sentAt = new Map<string, number>();
  private readonly rowSaves = new Map<string, Promise<void>>();
  private readonly dueAgain = new Set<string>();
  // A stored number the edited cell did not take while it was being edited.
  private heldBack: (CellAddress & { text: string }) | null = null;
  private readonly rowTimers = new Map<string, Timer>();
  private closed = false;

  constructor(private readonly events: RowSaveEvents) {}

  /** Takes in a list read when `readAt` was the number in turn. */
  takeInList(participants: Participant[], readAt: number) {
    for (const participant of participants) this.takeIn(participant, readAt);
    this.events.redraw();
  }

  /** The grid is shown (again): saves report to it. */
  open() {
    this.closed = false;
  }

  /** The grid has gone: every row still waiting is saved at once, and nothing more is shown. */
  close() {
    this.closed = true;
    void this.sendWaiting();
  }

  /** Every row still waiting goes at once; the answer waits for those and for the saves under way. */
  sendWaiting = () => {
    for (const [id, timer] of this.rowTimers) {
      clearTimeout(timer);
      void this.save(id);
    }
    this.rowTimers.clear();
    return Promise.allSettled([...this.rowSaves.values()]);
  };

  /** Takes what reached the cell's input; text without a digit where there was one is refused. */
  change = (id: string, field: ScoreField, typed: string) => {
    const draft = this.drafts.get(id) ?? emptyScoreDraft;
    const text = onlyDigits(typed);
    if (text === draft[field] || (text === "" && typed !== "")) return;
    if (this.heldBack?.id === id && this.heldBack.field === field) this.heldBack = null;
    this.drafts.set(id, { ...draft, [field]: text });
    this.unsaved.set(id, new Set(this.unsaved.get(id)).add(field));
    this.schedule(id);
    this.events.redraw();
  };

  /** Leaving a cell shows what will be stored: "" becomes "0", "007" "7", a count of "12345" "9999". */
  correct = (id: string, field: ScoreField) => {
    const shown = this.drafts.get(id);
    if (!shown) return;
    let draft = shown;
    const held = this.heldBack;
    if (held?.id === id && held.field === field) {
      // Left without a key typed: the cell takes the number stored meanwhile.
      this.heldBack = null;
      draft = { ...draft, [field]: held.text };
    }
    const corrected = String(limitScore(field, parseScore(draft[field])));
    if (corrected !== draft[field]) draft = { ...draft, [field]: corrected };
    if (draft === shown) return;
    this.drafts.set(id, draft);
    this.events.redraw();
  };

  // Fields typed and not yet stored stay as typed; so does the cell being edited,
  // until it is left, unless `showEdited` says the stored number must show at once.
  private takeIn(participant: Participant, at: number, showEdited = false) {
    const { id } = participant;
    if (at < Math.max(this.stored.get(id)?.at ?? 0, this.sentAt.get(id) ?? 0)) return;
    this.stored.set(id, { participant, at });
    const shown = this.drafts.get(id);
    const next = draftOf(participant);
    const own = this.unsaved.get(id);
    if (shown) for (const field of own ?? []) next[field] = shown[field];
    const edited = this.editing;
    if (showEdited && this.heldBack?.id === id) this.heldBack = null;
    if (shown && !showEdited && edited?.id === id && !own?.has(edited.field)) {
      const { field } = edited;
      this.heldBack = shown[field] === next[field] ? null : { ...edited, text: next[field] };
      next[field] = shown[field];
    }
    if (!shown || !sameDraft(shown, next)) this.drafts.set(id, next);
  }

  // A held-back number is the one stored: the cell's text was not typed, so it goes back unchanged.
  private toSend(id: string) {
    const draft = this.drafts.get(id) ?? emptyScoreDraft;
    const held = this.heldBack;
    return held?.id === id ? { ...draft, [held.field]: held.text } : draft;
  }

  // Changed elsewhere: what was typed in the row is dropped, and the row shows what is stored.
  private async showStored(id: string) {
    this.unsaved.delete(id);
    this.dueAgain.delete(id);
    const timer = this.rowTimers.get(id);
    if (timer !== undefined) clearTimeout(timer);
    this.rowTimers.delete(id);
    const at = nextInOrder();
    const participant = await getParticipant(id);
    this.takeIn(participant, at, true);
    this.events.redraw();
    if (!this.closed) this.events.changedElsewhere(id, participant);
  }

  private failed(id: string, error: unknown) {
    console.error("Failed to save score:", error);
    if (!this.closed) this.events.failed(id);
  }

  private async saveOnce(id: string) {
    const values = scoresToSave(this.toSend(id));
    const sentFields = this.unsaved.get(id);
    this.unsaved.delete(id);
    const at = nextInOrder();
    this.sentAt.set(id, at);
    if (!this.closed) this.events.saving(id);
    try {
      // A row never read is refused as changed, and then shows what is stored.
      const answer = await updateScore(id, ...values, this.stored.get(id)?.participant.updated_at ?? "");
      this.takeIn(answer, at);
      this.events.redraw();
      if (!this.closed) this.events.saved(id);
    } catch (error) {
      if (changedSinceRead(error)) {
        await this.showStored(id).catch((readError: unknown) => this.failed(id, readError));
        return;
      }
      // The typed texts stay the row's own, so no list replaces them.
      if (sentFields) this.unsaved.set(id, new Set([...sentFields, ...(this.unsaved.get(id) ?? [])]));
      this.failed(id, error);
    }
  }

  private save(id: string): Promise<void> {
    const underWay = this.rowSaves.get(id);
    if (underWay) {
      this.dueAgain.add(id);
      return underWay;
    }
    const saving = (async () => {
      do {
        await this.saveOnce(id);
      } while (this.dueAgain.delete(id));
      this.rowSaves.delete(id);
    })();
    this.rowSaves.set(id, saving);
    return saving;
  }

  private due(id: string) {
    if (this.holdSaves) {
      this.rowTimers.set(
        id,
        setTimeout(() => this.due(id), HOLD_RETRY_MS),
      );
      return;
    }
    this.rowTimers.delete(id);
    void this.save(id);
  }

  private schedule(id: string) {
    const pending = this.rowTimers.get(id);
    if (pending !== undefined) clearTimeout(pending);
    this.rowTimers.set(
      id,
      setTimeout(() => this.due(id), SAVE_DELAY_MS),
    );
  }
}
