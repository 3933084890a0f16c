import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "sonner";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { TournamentForm } from "@/pages/tournaments/tournament-form";
import { TournamentsPage } from "@/pages/tournaments/tournaments-page";
import { de } from "@/shell/i18n/de";
import { answerCommands, callsOf, commandNames, resetTournamentStore, tournament } from "./tournaments-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));

const requiredLabels = ["Turniername *", "Ort *", "Veranstalter *", "Turnierleiter *", "Schiedsrichter *"];

async function fillRequired(user: ReturnType<typeof userEvent.setup>, text = "x") {
  for (const label of requiredLabels) await user.type(screen.getByLabelText(label), text);
}

beforeEach(() => {
  vi.mocked(toast.error).mockClear();
  resetTournamentStore();
});

describe("creating a tournament", () => {
  test("creates it, then activates the returned id", async () => {
    answerCommands({
      create_tournament: () => tournament({ id: "new-id" }),
      set_active_tournament: () => null,
    });
    const onClose = vi.fn();
    const user = userEvent.setup({ delay: null });
    render(<TournamentForm tournament={null} onClose={onClose} />);
    await fillRequired(user);
    await user.click(screen.getByRole("button", { name: "Speichern" }));

    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(commandNames()).toEqual(["create_tournament", "set_active_tournament"]);
    expect(callsOf("set_active_tournament")).toEqual([{ id: "new-id" }]);
    expect(callsOf("create_tournament")[0].data).toMatchObject({ name: "x", description: "", currency: "EUR" });
  });

  test("a failed activation keeps the form, and saving again activates the same tournament", async () => {
    let activations = 0;
    answerCommands({
      create_tournament: () => tournament({ id: "new-id" }),
      set_active_tournament: () => {
        activations += 1;
        if (activations === 1) throw "database is locked";
        return null;
      },
    });
    const onClose = vi.fn();
    const user = userEvent.setup({ delay: null });
    render(<TournamentForm tournament={null} onClose={onClose} />);
    await fillRequired(user);
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    await waitFor(() =>
      expect(toast.error).toHaveBeenCalledWith(de.failure.databaseLocked, { description: "database is locked" }),
    );
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByLabelText("Turniername *")).toHaveValue("x");

    await user.click(screen.getByRole("button", { name: "Speichern" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(callsOf("create_tournament")).toHaveLength(1);
    expect(callsOf("set_active_tournament")).toEqual([{ id: "new-id" }, { id: "new-id" }]);
  });
});

// The date is typed in the interface's form, which the web view's own date input
// does not follow: a day typed where it takes the month is stored as another day.
describe("the date", () => {
  test.each([
    ["14.06.2026", "2026-06-14"],
    ["3.10.2026", "2026-10-03"],
    ["2026-06-14", "2026-06-14"],
  ])("typed as %s is stored as %s", async (typed, stored) => {
    answerCommands({ create_tournament: () => tournament({ id: "n" }), set_active_tournament: () => null });
    const onClose = vi.fn();
    const user = userEvent.setup({ delay: null });
    render(<TournamentForm tournament={null} onClose={onClose} />);
    await fillRequired(user);
    await user.clear(screen.getByLabelText("Datum *"));
    await user.type(screen.getByLabelText("Datum *"), typed);
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(callsOf("create_tournament")[0].data).toMatchObject({ date: stored });
  });

  test.each(["31.02.2026", "06/14/2026", "14.6.26"])("typed as %s is refused with its notice and sends nothing", async (typed) => {
    answerCommands({});
    const user = userEvent.setup({ delay: null });
    render(<TournamentForm tournament={null} onClose={vi.fn()} />);
    await fillRequired(user);
    await user.clear(screen.getByLabelText("Datum *"));
    await user.type(screen.getByLabelText("Datum *"), typed);
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    expect(await screen.findByText(de.tournament.dateInvalid)).toBeInTheDocument();
    expect(commandNames()).toEqual([]);
  });

  test("a new tournament starts on today in the interface's form, an edited one on its stored date", async () => {
    const [year, month, day] = new Date().toISOString().slice(0, 10).split("-");
    const { unmount } = render(<TournamentForm tournament={null} onClose={vi.fn()} />);
    expect(screen.getByLabelText("Datum *")).toHaveValue(`${day}.${month}.${year}`);
    unmount();
    render(<TournamentForm tournament={tournament({ date: "2026-05-01" })} onClose={vi.fn()} />);
    expect(screen.getByLabelText("Datum *")).toHaveValue("01.05.2026");
  });
});

describe("required fields", () => {
  test("an empty name shows required and sends nothing", async () => {
    answerCommands({});
    const user = userEvent.setup({ delay: null });
    render(<TournamentForm tournament={null} onClose={vi.fn()} />);
    for (const label of requiredLabels.slice(1)) await user.type(screen.getByLabelText(label), "x");
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    expect(await screen.findByText("required")).toBeInTheDocument();
    expect(screen.getAllByText("required")).toHaveLength(1);
    expect(commandNames()).toEqual([]);
  });

  test("a single blank is accepted", async () => {
    answerCommands({ create_tournament: () => tournament({ id: "n" }), set_active_tournament: () => null });
    const onClose = vi.fn();
    const user = userEvent.setup({ delay: null });
    render(<TournamentForm tournament={null} onClose={onClose} />);
    await fillRequired(user, " ");
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(callsOf("create_tournament")[0].data).toMatchObject({ name: " ", referee: " " });
  });
});

test("editing a tournament with an empty currency saves EUR", async () => {
  answerCommands({ update_tournament: ({ id }) => tournament({ id: id as string }) });
  const onClose = vi.fn();
  const user = userEvent.setup({ delay: null });
  render(<TournamentForm tournament={tournament({ currency: "", description: null })} onClose={onClose} />);
  await user.click(screen.getByRole("button", { name: "Speichern" }));
  await waitFor(() => expect(onClose).toHaveBeenCalled());
  expect(callsOf("update_tournament")[0]).toEqual({
    id: "t-1",
    data: {
      name: "Frühjahrsturnier",
      location: "Waldhausen",
      date: "2026-05-01",
      description: "",
      organizer: "BSV Waldhausen",
      tournament_director: "Eva Berg",
      referee: "Jan Roth",
      currency: "EUR",
    },
  });
});

test("pressing edit on a second card refills the form, and saving writes only to it", async () => {
  const first = tournament({ id: "a", name: "Erstes", is_active: true });
  const second = tournament({ id: "b", name: "Zweites" });
  answerCommands({
    get_tournaments: () => [first, second],
    get_countries: () => [],
    update_tournament: ({ id }) => tournament({ id: id as string }),
  });
  const user = userEvent.setup({ delay: null });
  render(<TournamentsPage />);
  const editButtons = await screen.findAllByRole("button", { name: "Turnier bearbeiten" });
  await user.click(editButtons[0]);
  await user.type(screen.getByLabelText("Turniername *"), " geändert");
  await user.click(editButtons[1]);
  expect(screen.getByLabelText("Turniername *")).toHaveValue("Zweites");

  await user.click(screen.getByRole("button", { name: "Speichern" }));
  await waitFor(() => expect(callsOf("update_tournament")).toHaveLength(1));
  expect(callsOf("update_tournament")[0]).toMatchObject({ id: "b", data: { name: "Zweites" } });
});

test("the active tournament's card offers neither activate nor delete", async () => {
  answerCommands({
    get_tournaments: () => [tournament({ id: "a", is_active: true }), tournament({ id: "b" })],
    get_countries: () => [],
  });
  render(<TournamentsPage />);
  expect(await screen.findAllByRole("button", { name: "Turnier bearbeiten" })).toHaveLength(2);
  expect(screen.getAllByRole("button", { name: "Turnier aktivieren" })).toHaveLength(1);
  expect(screen.getAllByRole("button", { name: "Turnier löschen" })).toHaveLength(1);
  expect(screen.getByText("Klassifikationen")).toBeInTheDocument();
});
