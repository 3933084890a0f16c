import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));

import type { Participant } from "@/api/types";
import { nextInOrder } from "@/pages/scoring/read-order";
import { RowSaves, type RowSaveEvents } from "@/pages/scoring/row-saves";
import type { ScoreField } from "@/pages/scoring/score-fields";
import { answerCommands, callsOf, participant, scoreArguments } from "./participant-fixture";

/**
 * The program's rows. A save is stored when its answer is let go: while `hold`
 * is on, saves wait until the test lets them go, as on a busy disk.
 */
function programRows(rows: Participant[]) {
  const stored = new Map(rows.map((row) => [row.id, { ...row }]));
  let gate: Promise<void> = Promise.resolve();
  answerCommands({
    update_score: async (args) => {
      await gate;
      const id = args.id as string;
      const changes = Object.fromEntries(
        Object.entries(scoreArguments).map(([field, key]) => [field, args[key] as number]),
      );
      const row = { ...stored.get(id)!, ...changes };
      stored.set(id, row);
      return { ...row };
    },
  });
  const hold = () => {
    let release!: () => void;
    gate = new Promise((resolve) => (release = resolve));
    return release;
  };
  return { stored, hold };
}

const events = (): RowSaveEvents => ({
  redraw: vi.fn(),
  saving: vi.fn(),
  saved: vi.fn(),
  changedElsewhere: vi.fn(),
  failed: vi.fn(),
});

const saves = (id: string) => callsOf("update_score").filter((args) => args.id === id);
const passTime = (ms: number) => vi.advanceTimersByTimeAsync(ms);

const anna = participant({ id: "p-anna" });
const bernd = participant({ id: "p-bernd" });

function shownRows(list: Participant[]) {
  const rows = new RowSaves();
  rows.takeInList(list, nextInOrder());
  rows.open(events());
  return rows;
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("the saves of the score rows", () => {
  test("a change typed while the row's save is under way goes in one save after it, naming what that one stored", async () => {
    const program = programRows([anna]);
    const rows = shownRows([anna]);
    const release = program.hold();
    rows.change(anna.id, "count_20s_r1", "5");
    await passTime(500);
    rows.change(anna.id, "count_18s_r1", "3");
    await passTime(2000);
    // Two saves of one row at once could store the older one last.
    expect(saves(anna.id)).toHaveLength(1);
    release();
    await passTime(0);
    expect(saves(anna.id)).toHaveLength(2);
    expect(saves(anna.id)[1]).toMatchObject({
      count20sR1: 5,
      count18sR1: 3,
      read: { count_20s_r1: 5, count_18s_r1: 0 },
    });
    expect(program.stored.get(anna.id)).toMatchObject({ count_20s_r1: 5, count_18s_r1: 3 });
    expect(rows.holdsTyped).toBe(false);
  });

  test("a list read before a save does not bring back the numbers before it, also while the save is under way; one read after does", async () => {
    const program = programRows([anna]);
    const rows = shownRows([anna]);
    const readBeforeSave = nextInOrder();
    const release = program.hold();
    rows.change(anna.id, "score_round1", "250");
    await passTime(500);
    expect(saves(anna.id)).toHaveLength(1);
    rows.takeInList([{ ...anna, score_round1: 0 }], readBeforeSave);
    expect(rows.drafts.get(anna.id)?.score_round1).toBe("250");
    release();
    await passTime(0);
    rows.takeInList([{ ...anna, score_round1: 0 }], readBeforeSave);
    expect(rows.drafts.get(anna.id)?.score_round1).toBe("250");
    rows.takeInList([{ ...anna, score_round1: 260 }], nextInOrder());
    expect(rows.drafts.get(anna.id)?.score_round1).toBe("260");
  });

  test("while the stored numbers are read anew a due save waits, and goes once when they are in", async () => {
    programRows([anna]);
    const rows = shownRows([anna]);
    rows.holdSaves = true;
    rows.change(anna.id, "count_20s_r2", "4");
    await passTime(2000);
    expect(saves(anna.id)).toHaveLength(0);
    expect(rows.holdsTyped).toBe(true);
    rows.holdSaves = false;
    await passTime(1000);
    expect(saves(anna.id)).toHaveLength(1);
  });

  test("sending what waits sends each waiting row at once and once, and answers only when every save is stored", async () => {
    const program = programRows([anna, bernd]);
    const rows = shownRows([anna, bernd]);
    const release = program.hold();
    rows.change(anna.id, "count_20s_r1", "1");
    await passTime(500);
    rows.change(bernd.id, "count_18s_r2", "2");
    let answered = false;
    const sent = rows.sendWaiting().then(() => (answered = true));
    await passTime(0);
    expect([saves(anna.id).length, saves(bernd.id).length]).toEqual([1, 1]);
    expect(answered).toBe(false);
    // The grid may go now: what is on its way keeps the rows alive.
    expect(rows.holdsTyped).toBe(true);
    release();
    await sent;
    await passTime(2000);
    expect([saves(anna.id).length, saves(bernd.id).length]).toEqual([1, 1]);
    expect(program.stored.get(bernd.id)?.count_18s_r2).toBe(2);
    expect(rows.holdsTyped).toBe(false);
  });

  test("sending what waits, as the window closes, tries a row whose save failed again", async () => {
    let locked = true;
    const stored = { ...anna };
    answerCommands({
      update_score: async (args) => {
        if (locked) throw new Error("database is locked");
        stored.score_round1 = args.scoreRound1 as number;
        return { ...stored };
      },
    });
    const rows = shownRows([anna]);
    rows.change(anna.id, "score_round1", "287");
    await passTime(500);
    expect(rows.troubles.get(anna.id)?.kind).toBe("failed");
    // The other program has let its lock go; nothing else is typed before the window closes.
    locked = false;
    await rows.sendWaiting();
    expect(stored.score_round1).toBe(287);
    expect(rows.troubles.size).toBe(0);
  });

  test("a field typed back to the number it was typed over stays as typed beside a number stored there elsewhere", async () => {
    // The program keeps a field whose number is the one read; another copy stored 5 there meanwhile.
    const stored = { ...anna, count_20s_r1: 5 };
    answerCommands({
      update_score: async (args) => {
        const read = args.read as Record<ScoreField, number>;
        for (const [field, key] of Object.entries(scoreArguments) as [ScoreField, string][]) {
          if (args[key] !== read[field]) Object.assign(stored, { [field]: args[key] });
        }
        return { ...stored };
      },
    });
    const rows = shownRows([anna]);
    rows.change(anna.id, "count_20s_r1", "3");
    rows.change(anna.id, "count_20s_r1", "");
    rows.change(anna.id, "count_20s_r1", "0");
    await passTime(500);
    expect(rows.drafts.get(anna.id)?.count_20s_r1).toBe("0");
    expect(rows.troubles.get(anna.id)).toEqual({ kind: "conflict", stored: { count_20s_r1: 5 }, fields: ["count_20s_r1"] });
    rows.keepTyped(anna.id);
    await passTime(0);
    expect(stored.count_20s_r1).toBe(0);
    expect(rows.troubles.size).toBe(0);
  });
});
