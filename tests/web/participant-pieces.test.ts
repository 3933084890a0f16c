import { describe, expect, test, vi } from "vitest";
import type { Participant } from "@/api/types";
import { inListOrder } from "@/shell/participant-list/list-order";
import { readParticipantPieces } from "@/shell/participant-list/participant-pieces";
import { answerCommands, callsOf, participant } from "./participant-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));

const listOf = (count: number) => Array.from({ length: count }, (_, index) => participant({ id: `p-${index}` }));

// Answers as the program does: at most `limit` after the participant `after`.
function answerInPieces(list: Participant[], gone = new Set<string>()) {
  answerCommands({
    get_participants: ({ after, limit }) => {
      if (after !== null && gone.has(after as string)) throw `Participant not found: ${after}`;
      const start = after === null ? 0 : list.findIndex(({ id }) => id === after) + 1;
      return list.slice(start, start + (limit as number));
    },
  });
}

async function read(tournamentId: string) {
  const pieces: Participant[][] = [];
  await readParticipantPieces(tournamentId, (piece) => pieces.push(piece));
  return pieces;
}

describe("the list read in pieces", () => {
  test.each([
    { count: 0, sizes: [0] },
    { count: 499, sizes: [499] },
    { count: 500, sizes: [500, 0] },
    { count: 1345, sizes: [500, 500, 345] },
  ])("$count participants come whole and in order, in pieces of $sizes", async ({ count, sizes }) => {
    const list = listOf(count);
    answerInPieces(list);
    const pieces = await read("t-1");
    expect(pieces.map((piece) => piece.length)).toEqual(sizes);
    expect(pieces.flat()).toEqual(list);
    expect(callsOf("get_participants")).toEqual(
      sizes.map((_, index) => ({
        tournamentId: "t-1",
        after: index === 0 ? null : `p-${index * 500 - 1}`,
        limit: 500,
        order: "stored",
      })),
    );
  });

  test("a participant deleted under the read fails it with the program's text", async () => {
    answerInPieces(listOf(1200), new Set(["p-499"]));
    await expect(read("t-1")).rejects.toBe("Participant not found: p-499");
  });
});

describe("the pieces put in the list's order", () => {
  const named = (id: string, last_name: string, first_name = "A") => participant({ id, last_name, first_name });

  test.each([
    // Capitals before small letters, letters beyond ASCII after both, as the program's bytes compare.
    { stored: [named("1", "apfel"), named("2", "Özil"), named("3", "Zander")], order: ["3", "1", "2"] },
    // A character beyond U+FFFF after one just below it, though JavaScript's own comparison says otherwise.
    { stored: [named("1", "\u{1F600}"), named("2", "\uFB01")], order: ["2", "1"] },
    { stored: [named("1", "Berg", "Ben"), named("2", "Berg", "Anna"), named("3", "Ber", "Zoe")], order: ["3", "2", "1"] },
    // The same name keeps the order of storage, the program's own for it.
    { stored: [named("3", "Berg"), named("1", "Adler"), named("2", "Berg"), named("4", "Berg")], order: ["1", "3", "2", "4"] },
  ])("$order", ({ stored, order }) => {
    expect(inListOrder(stored).map(({ id }) => id)).toEqual(order);
  });
});
