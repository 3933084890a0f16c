// What the page answers when the window is about to close while score rows are
// not stored. A file of its own: the rows kept for a later grid live as long as
// the page, so each test file starts without any.
import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, expect, test, vi } from "vitest";
import type { Participant } from "@/api/types";
import { ScoringPage } from "@/pages/scoring/scoring-page";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { answerCommands, callsOf, participant, resetTournamentStore, scoreArguments, tournament } from "./participant-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }));
vi.mock("@/shell/participant-list/read-participant-list", () => import("./participant-list-stub"));

const anna = participant({ id: "p-anna", first_name: "Anna", last_name: "Berger", is_paid: true });
const bernd = participant({ id: "p-bernd", first_name: "Bernd", last_name: "Adler", gender: "male", is_paid: true });

// The program's rows; a save fails while `saves` is "failing" and never answers while it is "hanging".
function programRows(rows: Participant[]) {
  const stored = new Map(rows.map((row) => [row.id, { ...row }]));
  const state = { saves: "storing" as "storing" | "failing" | "hanging" };
  answerCommands({
    get_participants: () => [...stored.values()].map((row) => ({ ...row })),
    get_bow_classes: () => [],
    get_age_classes: () => [],
    update_score: (args) => {
      if (state.saves === "failing") throw "database is locked";
      if (state.saves === "hanging") return new Promise(() => undefined);
      const id = args.id as string;
      const changes = Object.fromEntries(Object.entries(scoreArguments).map(([field, key]) => [field, args[key]]));
      stored.set(id, { ...stored.get(id)!, ...changes });
      return { ...stored.get(id)! };
    },
  });
  return { stored, state };
}

const passTime = (ms: number) => act(async () => void (await vi.advanceTimersByTimeAsync(ms)));

async function openPage() {
  const user = userEvent.setup({ delay: null, advanceTimers: vi.advanceTimersByTime });
  const view = render(<ScoringPage />);
  await passTime(100);
  const type = async (label: string, keys: string) => {
    await user.click(await screen.findByRole("button", { name: label }));
    await user.keyboard(keys);
  };
  return { type, unmount: view.unmount };
}

// The page's answer to the host, the time for the saves passing meanwhile.
async function askedBeforeClosing() {
  let asked: Promise<unknown> = Promise.resolve();
  await act(async () => void (asked = window.__VELMORA_BEFORE_CLOSE__!()));
  await passTime(2000);
  return asked;
}

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  vi.spyOn(Element.prototype, "clientHeight", "get").mockReturnValue(600);
  vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(49);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  resetTournamentStore();
  useTournamentStore.setState({ activeTournament: tournament({ id: "t-1" }) });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

test("closing the window tries every row not stored again, kept ones too, and asks about those still not stored", async () => {
  const { stored, state } = programRows([anna, bernd]);
  const page = await openPage();
  state.saves = "failing";
  await page.type("20er R2 – Adler, Bernd", "8{Enter}");
  await page.type("20er R1 – Berger, Anna", "3{Enter}");
  await passTime(600);
  // Left for another page: the rows are kept, not shown.
  page.unmount();
  const saves = callsOf("update_score").length;

  expect(await askedBeforeClosing()).toEqual({
    title: "Punkte nicht gespeichert",
    text: "Die Punkte von 2 Teilnehmern sind nicht gespeichert: Adler, Bernd; Berger, Anna. Wird das Fenster jetzt geschlossen, gehen sie verloren; bleibt es offen, stehen sie markiert auf der Punkteseite, bis sie gespeichert sind.",
    keepOpen: "Fenster offen lassen",
    closeAnyway: "Trotzdem schließen",
  });
  expect(callsOf("update_score")).toHaveLength(saves + 2);

  // The other program has let go: the last try stores both, and nothing is asked.
  state.saves = "storing";
  expect(await askedBeforeClosing()).toBeNull();
  expect(stored.get("p-bernd")).toMatchObject({ count_20s_r2: 8 });
  expect(stored.get("p-anna")).toMatchObject({ count_20s_r1: 3 });
});

test("a row whose save has not answered when the time for it is over is asked about, on the page shown", async () => {
  const { state } = programRows([anna, bernd]);
  const page = await openPage();
  await page.type("18er R1 – Berger, Anna", "4{Enter}");
  state.saves = "hanging";
  const asked = await askedBeforeClosing();
  expect(asked).toMatchObject({ text: expect.stringMatching(/^Die Punkte von Berger, Anna sind nicht gespeichert\./) });
  page.unmount();
});
