import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "sonner";
import { MemoryRouter } from "react-router";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { SetupWizard } from "@/pages/wizard/setup-wizard";
import { de } from "@/shell/i18n/de";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { answerCommands, callsOf, commandNames, resetTournamentStore, tournament } from "./tournaments-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));

const textLabels = ["Turniername *", "Ort *", "Veranstalter *", "Turnierleiter *", "Schiedsrichter *"];

type User = ReturnType<typeof userEvent.setup>;

async function toTournamentStep(user: User) {
  await user.click(screen.getByRole("button", { name: "Weiter" }));
}

async function toDemoStep(user: User) {
  await toTournamentStep(user);
  for (const label of textLabels) await user.type(screen.getByLabelText(label), "x");
  await user.click(screen.getByRole("button", { name: "Weiter" }));
  await screen.findByRole("heading", { name: "Demodaten" });
}

function renderWizard(onComplete: () => void) {
  render(
    <MemoryRouter>
      <SetupWizard onComplete={onComplete} />
    </MemoryRouter>,
  );
}

const created = tournament({ id: "w-1", name: "x" });

beforeEach(() => {
  vi.mocked(toast.error).mockClear();
  resetTournamentStore();
});

describe("the tournament step", () => {
  test("with only the preset date, five fields show required and the focus goes to the name", async () => {
    const user = userEvent.setup({ delay: null });
    renderWizard(vi.fn());
    await toTournamentStep(user);
    await user.click(screen.getByRole("button", { name: "Weiter" }));
    expect(await screen.findAllByText("Pflichtfeld")).toHaveLength(5);
    expect(screen.getByLabelText("Turniername *")).toHaveFocus();
  });

  test("a blank in every field passes, and going back shows what was typed", async () => {
    const user = userEvent.setup({ delay: null });
    renderWizard(vi.fn());
    await toTournamentStep(user);
    for (const label of textLabels) await user.type(screen.getByLabelText(label), " ");
    await user.click(screen.getByRole("button", { name: "Weiter" }));
    await screen.findByRole("heading", { name: "Demodaten" });
    await user.click(screen.getByRole("button", { name: "Zurück" }));
    expect(screen.getByLabelText("Ort *")).toHaveValue(" ");
  });

  test("a date typed in the interface's form is stored as a calendar date, and one that is no day is refused", async () => {
    answerCommands({ create_tournament: () => created, set_active_tournament: () => null, get_tournaments: () => [created] });
    const user = userEvent.setup({ delay: null });
    renderWizard(vi.fn());
    await toTournamentStep(user);
    for (const label of textLabels) await user.type(screen.getByLabelText(label), "x");
    await user.clear(screen.getByLabelText("Datum *"));
    await user.type(screen.getByLabelText("Datum *"), "30.02.2026");
    await user.click(screen.getByRole("button", { name: "Weiter" }));
    expect(await screen.findByText(de.tournament.dateInvalid)).toBeInTheDocument();
    await user.clear(screen.getByLabelText("Datum *"));
    await user.type(screen.getByLabelText("Datum *"), "03.10.2026");
    await user.click(screen.getByRole("button", { name: "Weiter" }));
    await user.click(await screen.findByRole("button", { name: "Ohne Demodaten starten" }));
    await waitFor(() => expect(callsOf("create_tournament")).toHaveLength(1));
    expect(callsOf("create_tournament")[0].data).toMatchObject({ date: "2026-10-03" });
  });

  test("a cleared date shows required", async () => {
    const user = userEvent.setup({ delay: null });
    renderWizard(vi.fn());
    await toTournamentStep(user);
    for (const label of textLabels) await user.type(screen.getByLabelText(label), "x");
    await user.clear(screen.getByLabelText("Datum *"));
    await user.click(screen.getByRole("button", { name: "Weiter" }));
    expect(await screen.findAllByText("Pflichtfeld")).toHaveLength(1);
  });
});

describe("finishing", () => {
  test.each([
    { button: "Demodaten laden", commands: ["create_tournament", "set_active_tournament", "seed_demo_data", "get_tournaments"] },
    { button: "Ohne Demodaten starten", commands: ["create_tournament", "set_active_tournament", "get_tournaments"] },
  ])("$button calls the commands in order and fills the store", async ({ button, commands }) => {
    answerCommands({
      create_tournament: () => created,
      set_active_tournament: () => null,
      seed_demo_data: () => null,
      get_tournaments: () => [{ ...created, is_active: true }],
    });
    const onComplete = vi.fn();
    const user = userEvent.setup({ delay: null });
    renderWizard(onComplete);
    await toDemoStep(user);
    await user.click(screen.getByRole("button", { name: button }));
    await user.click(await screen.findByRole("button", { name: "Jetzt starten" }));

    expect(onComplete).toHaveBeenCalledOnce();
    expect(commandNames()).toEqual(commands);
    expect(callsOf("create_tournament")[0].data).toEqual({
      name: "x",
      location: "x",
      date: new Date().toISOString().slice(0, 10),
      organizer: "x",
      tournament_director: "x",
      referee: "x",
    });
    expect(callsOf("set_active_tournament")).toEqual([{ id: "w-1" }]);
    expect(useTournamentStore.getState().activeTournament?.id).toBe("w-1");
  });

  test("after a later step failed, pressing again goes on without a second tournament", async () => {
    let seedCalls = 0;
    let listCalls = 0;
    answerCommands({
      create_tournament: () => created,
      set_active_tournament: () => null,
      seed_demo_data: () => {
        seedCalls += 1;
        if (seedCalls === 1) throw "CHECK constraint failed: participants";
        return null;
      },
      get_tournaments: () => {
        listCalls += 1;
        if (listCalls === 1) throw "database is locked";
        return [{ ...created, is_active: true }];
      },
    });
    const user = userEvent.setup({ delay: null });
    renderWizard(vi.fn());
    await toDemoStep(user);
    const loadDemo = screen.getByRole("button", { name: "Demodaten laden" });

    await user.click(loadDemo);
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("CHECK constraint failed: participants"));
    await waitFor(() => expect(loadDemo).toBeEnabled());
    await user.click(loadDemo);
    await waitFor(() =>
      expect(toast.error).toHaveBeenCalledWith(de.failure.databaseLocked, { description: "database is locked" }),
    );
    await waitFor(() => expect(loadDemo).toBeEnabled());
    await user.click(loadDemo);

    expect(await screen.findByRole("button", { name: "Jetzt starten" })).toBeInTheDocument();
    expect(commandNames()).toEqual([
      "create_tournament",
      "set_active_tournament",
      "seed_demo_data",
      "seed_demo_data",
      "get_tournaments",
      "get_tournaments",
    ]);
  });
});
