import { changedSinceRead, getParticipant, updateScore } from "@/api/commands";
import type { Participant, ScoreValues } from "@/api/types";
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

/** The fields typed into a row and not stored yet, each with the number it was typed over. */
type TypedFields = Map<ScoreField, number>;

/**
 * Why the values typed into a row are not stored, kept until a save of the row goes
 * through: the save failed (the disk, the database), or the same fields were changed
 * elsewhere since they were read, which the row shows beside what was typed until the
 * organiser keeps the one or the other. `fields` are the row's fields not stored.
 */
export type RowTrouble =
  | { kind: "failed"; reason: string; fields: readonly ScoreField[] }
  | { kind: "conflict"; stored: Partial<Record<ScoreField, number>>; fields: readonly ScoreField[] };

const sameDraft = (left: ScoreDraft, right: ScoreDraft) => scoreFields.every(({ field }) => left[field] === right[field]);

/** What the grid hears of the saves; only `redraw` is heard once the grid has gone. */
export type RowSaveEvents = {
  /** The texts or the troubles of a row changed. */
  redraw(): void;
  saving(id: string): void;
  saved(id: string): void;
  /** The save was refused: the same fields were changed elsewhere; `participant` is the row as stored. */
  changedElsewhere(id: string, participant: Participant): void;
  failed(id: string): void;
};

const silent: RowSaveEvents = {
  redraw: () => undefined,
  saving: () => undefined,
  saved: () => undefined,
  changedElsewhere: () => undefined,
  failed: () => undefined,
};

/**
 * The texts of every row and their saves: each row is saved on its own, half a
 * second after its last change, with all six numbers and the six as they were read,
 * and takes in the row as the save stored it; the list is not read again. Only the
 * fields typed into and not yet stored are the row's own; every other field follows
 * the newest stored row, whether a list or a save brought it. A save names for each
 * typed field the number it was typed over, and for every other field the one it
 * leaves as stored: the program keeps what was stored elsewhere in the fields left
 * as read and refuses the save only where a typed field was changed elsewhere too.
 * One save of a row is under way at a time, so each names what the one before it
 * stored; a row due meanwhile goes as soon as that one answers. When the grid goes
 * away, or the window closes, each row still waiting is saved at once; what is not
 * stored stays here, marked, for the next time the grid is shown.
 */
export class RowSaves {
  /** The texts the rows show. */
  readonly drafts = new Map<string, ScoreDraft>();
  /** The rows whose typed values are not stored, and why. */
  readonly troubles = new Map<string, RowTrouble>();
  /** The cell being edited, whose input keeps its text while a list comes in. */
  editing: CellAddress | null = null;
  /** While true, the stored numbers are being read anew: a due save waits for them. */
  holdSaves = false;

  private readonly typed = new Map<string, TypedFields>();
  private readonly stored = new Map<string, StoredRow>();
  // The number each row's latest save took when it was sent: a list read before
  // it holds the row as it was before that save.
  private readonly sentAt = new Map<string, number>();
  private readonly rowSaves = new Map<string, Promise<void>>();
  private readonly dueAgain = new Set<string>();
  // A stored number the edited cell did not take while it was being edited.
  private heldBack: (CellAddress & { text: string }) | null = null;
  private readonly rowTimers = new Map<string, Timer>();
  private events: RowSaveEvents = silent;

  /** Takes in a list read when `readAt` was the number in turn. */
  takeInList(participants: Participant[], readAt: number) {
    for (const participant of participants) this.takeIn(participant, readAt);
    this.events.redraw();
  }

  /** The grid is shown (again): saves report to it, and rows whose save failed are tried again. */
  open(events: RowSaveEvents) {
    this.events = events;
    this.retryFailed();
  }

  /** The grid has gone: every row still waiting is saved at once, and nothing more is shown. */
  close() {
    this.events = silent;
    void this.sendWaiting();
  }

  /** Whether anything typed is not stored or on its way: the rows must outlive the grid. */
  get holdsTyped() {
    return this.troubles.size > 0 || this.rowSaves.size > 0 || this.rowTimers.size > 0;
  }

  /** The participants of the rows whose typed values are not stored. */
  troubledParticipants(): Participant[] {
    return this.participantsOf(this.troubles.keys());
  }

  /** The participants of the rows whose typed values are not stored, on their way or waiting to go. */
  participantsNotStored(): Participant[] {
    return this.participantsOf(new Set([...this.troubles.keys(), ...this.rowSaves.keys(), ...this.rowTimers.keys()]));
  }

  private participantsOf(ids: Iterable<string>) {
    return [...ids].flatMap((id) => this.stored.get(id)?.participant ?? []);
  }

  /**
   * Every row still waiting goes at once, and every row whose save failed is tried
   * again: the window may be closing, and a refusal that has passed (the other
   * program's lock let go) must not take the typed values with it. The answer
   * waits for those and for the saves under way.
   */
  sendWaiting = () => {
    for (const [id, timer] of this.rowTimers) {
      clearTimeout(timer);
      void this.save(id);
    }
    this.rowTimers.clear();
    this.retryFailed();
    return Promise.allSettled([...this.rowSaves.values()]);
  };

  private retryFailed() {
    for (const [id, trouble] of this.troubles) if (trouble.kind === "failed") void this.save(id);
  }

  /** Takes what reached the cell's input; text without a digit where there was one is refused. */
  change = (id: string, field: ScoreField, typed: string) => {
    const draft = this.drafts.get(id) ?? emptyScoreDraft;
    const text = onlyDigits(typed);
    if (text === draft[field] || (text === "" && typed !== "")) return;
    if (this.heldBack?.id === id && this.heldBack.field === field) this.heldBack = null;
    const own = new Map(this.typed.get(id));
    const trouble = this.troubles.get(id);
    if (trouble?.kind === "conflict" && trouble.stored[field] !== undefined) {
      // Typed with the stored number in view: the organiser keeps what is typed now.
      own.set(field, trouble.stored[field]);
      const rest = { ...trouble.stored };
      delete rest[field];
      this.setConflict(id, rest);
    } else if (!own.has(field)) {
      own.set(field, limitScore(field, parseScore(draft[field])));
    }
    this.typed.set(id, own);
    this.drafts.set(id, { ...draft, [field]: text });
    this.noteFields(id);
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

  /** The organiser keeps the values typed into a row beside values stored elsewhere: they are saved now. */
  keepTyped = (id: string) => {
    const trouble = this.troubles.get(id);
    if (trouble?.kind !== "conflict") return;
    const own = new Map(this.typed.get(id));
    for (const [field, value] of Object.entries(trouble.stored) as [ScoreField, number][]) own.set(field, value);
    this.typed.set(id, own);
    this.troubles.delete(id);
    this.saveNow(id);
  };

  /** The organiser takes the values stored elsewhere in place of those typed over them. */
  takeStored = (id: string) => {
    const trouble = this.troubles.get(id);
    if (trouble?.kind !== "conflict") return;
    const own = new Map(this.typed.get(id));
    const draft = { ...(this.drafts.get(id) ?? emptyScoreDraft) };
    for (const [field, value] of Object.entries(trouble.stored) as [ScoreField, number][]) {
      own.delete(field);
      draft[field] = String(value);
    }
    this.drafts.set(id, draft);
    this.troubles.delete(id);
    if (own.size === 0) {
      this.typed.delete(id);
      this.events.redraw();
      return;
    }
    this.typed.set(id, own);
    this.saveNow(id);
  };

  /** The organiser asks for a row whose save failed to be saved again. */
  retry = (id: string) => {
    if (this.troubles.get(id)?.kind === "failed") this.saveNow(id);
  };

  // Fields typed and not yet stored stay as typed; so does the cell being edited,
  // until it is left, unless `showEdited` says the stored number must show at once.
  private takeIn(participant: Participant, at: number, showEdited = false) {
    const { id } = participant;
    if (at < Math.max(this.stored.get(id)?.at ?? 0, this.sentAt.get(id) ?? 0)) return;
    this.stored.set(id, { participant, at });
    const shown = this.drafts.get(id);
    const next = draftOf(participant);
    const own = this.typed.get(id);
    if (shown) for (const field of own?.keys() ?? []) next[field] = shown[field];
    const edited = this.editing;
    if (showEdited && this.heldBack?.id === id) this.heldBack = null;
    if (shown && !showEdited && edited?.id === id && !own?.has(edited.field)) {
      const { field } = edited;
      this.heldBack = shown[field] === next[field] ? null : { ...edited, text: next[field] };
      next[field] = shown[field];
    }
    if (!shown || !sameDraft(shown, next)) this.drafts.set(id, next);
    const trouble = this.troubles.get(id);
    if (trouble?.kind === "conflict") {
      this.setConflict(id, this.conflictsWith(id, participant, Object.keys(trouble.stored) as ScoreField[]));
    }
  }

  // A held-back number is the one stored: the cell's text was not typed, so it goes back unchanged.
  private toSend(id: string) {
    const draft = this.drafts.get(id) ?? emptyScoreDraft;
    const held = this.heldBack;
    return held?.id === id ? { ...draft, [held.field]: held.text } : draft;
  }

  // What the save read: the number each typed field was typed over, and the stored one of every other.
  private readOf(id: string): ScoreValues {
    const stored = this.stored.get(id)?.participant;
    const own = this.typed.get(id);
    return Object.fromEntries(
      scoreFields.map(({ field }) => [field, own?.get(field) ?? stored?.[field] ?? 0]),
    ) as ScoreValues;
  }

  // The typed fields among `fields` that hold neither what they were typed over nor what is typed now.
  private conflictsWith(id: string, participant: Participant, fields: Iterable<ScoreField>) {
    const own = this.typed.get(id);
    const draft = this.drafts.get(id) ?? emptyScoreDraft;
    const conflicts: Partial<Record<ScoreField, number>> = {};
    for (const field of fields) {
      const base = own?.get(field);
      const storedValue = participant[field];
      if (base === undefined || storedValue === base) continue;
      if (storedValue === limitScore(field, parseScore(draft[field]))) continue;
      conflicts[field] = storedValue;
    }
    return conflicts;
  }

  private setConflict(id: string, stored: Partial<Record<ScoreField, number>>) {
    if (Object.keys(stored).length === 0) {
      this.troubles.delete(id);
      return;
    }
    this.troubles.set(id, { kind: "conflict", stored, fields: [...(this.typed.get(id)?.keys() ?? [])] });
  }

  // A troubled row's list of fields not stored follows what is typed.
  private noteFields(id: string) {
    const trouble = this.troubles.get(id);
    if (trouble) this.troubles.set(id, { ...trouble, fields: [...(this.typed.get(id)?.keys() ?? [])] });
  }

  // The fields a save took along are the row's own again, typed over what they were before it.
  private giveBack(id: string, sent: TypedFields | undefined) {
    if (!sent) return;
    const own = new Map(this.typed.get(id));
    for (const [field, base] of sent) own.set(field, base);
    this.typed.set(id, own);
  }

  // Refused: the typed values stay, and those whose fields were changed elsewhere stand beside what is stored.
  private async showConflict(id: string) {
    const at = nextInOrder();
    const participant = await getParticipant(id);
    this.takeIn(participant, at, true);
    const conflicts = this.conflictsWith(id, participant, this.typed.get(id)?.keys() ?? []);
    this.setConflict(id, conflicts);
    this.events.redraw();
    if (this.troubles.has(id)) this.events.changedElsewhere(id, participant);
    else this.schedule(id);
  }

  private failed(id: string, error: unknown) {
    console.error("Failed to save score:", error);
    this.troubles.set(id, { kind: "failed", reason: String(error), fields: [...(this.typed.get(id)?.keys() ?? [])] });
    this.events.redraw();
    this.events.failed(id);
  }

  private async saveOnce(id: string) {
    // A row whose typed values stand beside others stored elsewhere waits for the organiser.
    if (this.troubles.get(id)?.kind === "conflict") return;
    const draft = this.toSend(id);
    const values = scoresToSave(draft);
    const read = this.readOf(id);
    const sent = this.typed.get(id);
    this.typed.delete(id);
    const at = nextInOrder();
    this.sentAt.set(id, at);
    this.events.saving(id);
    try {
      const answer = await updateScore(id, ...values, read);
      this.troubles.delete(id);
      // A field typed back to the number it was typed over goes as left as read, so the
      // program keeps a number stored there elsewhere meanwhile: what was typed stays
      // beside it, as in a refused save, instead of giving way to it unseen.
      const overruled = new Map(
        [...(sent ?? [])].filter(([field]) => answer[field] !== limitScore(field, parseScore(draft[field]))),
      );
      this.giveBack(id, overruled);
      this.takeIn(answer, at);
      if (overruled.size > 0) {
        this.setConflict(id, Object.fromEntries([...overruled.keys()].map((field) => [field, answer[field]])));
        this.events.redraw();
        this.events.changedElsewhere(id, answer);
        return;
      }
      this.noteFields(id);
      this.events.redraw();
      this.events.saved(id);
    } catch (error) {
      this.giveBack(id, sent);
      if (changedSinceRead(error)) {
        await this.showConflict(id).catch((readError: unknown) => this.failed(id, readError));
        return;
      }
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

  private saveNow(id: string) {
    const pending = this.rowTimers.get(id);
    if (pending !== undefined) clearTimeout(pending);
    this.rowTimers.delete(id);
    this.events.redraw();
    void this.save(id);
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
