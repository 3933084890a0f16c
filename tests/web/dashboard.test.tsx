import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MemoryRouter, useLocation } from "react-router";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { Participant, ParticipantStats } from "@/api/types";
import { DashboardPage } from "@/pages/dashboard/dashboard-page";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { scrollTo, stubLayout } from "./layout-stub";
import { answerCommands, callsOf, commandNames, participant, resetTournamentStore, tournament } from "./participant-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));
vi.mock("@/components/participant-dialog/participant-dialog", () => import("./participant-dialog-stub"));

const zeroStats: ParticipantStats = {
  total: 0,
  active: 0,
  inactive: 0,
  guests: 0,
  licensed: 0,
  paid: 0,
  unpaid: 0,
  checked_in: 0,
};

function LocationProbe() {
  const location = useLocation();
  return <output data-testid="location">{location.pathname + location.search}</output>;
}

function renderDashboard() {
  return render(
    <MemoryRouter>
      <DashboardPage />
      <LocationProbe />
    </MemoryRouter>,
  );
}

const location = () => screen.getByTestId("location").textContent;
const many = (count: number) =>
  Array.from({ length: count }, (_, index) =>
    participant({ id: `p-${index}`, last_name: `Name${String(index).padStart(3, "0")}` }),
  );

const ROW = 50;

beforeEach(() => {
  resetTournamentStore();
  stubLayout({ boxHeight: 500, rowHeight: ROW });
});
afterEach(() => vi.restoreAllMocks());

test("without an active tournament the welcome screen calls nothing and leads to the tournaments", () => {
  answerCommands({});
  renderDashboard();
  expect(screen.getByText("Willkommen bei Velmora")).toBeInTheDocument();
  fireEvent.click(screen.getByRole("button", { name: "Turnier erstellen" }));
  expect(location()).toBe("/tournaments");
  expect(commandNames()).toEqual([]);
});

describe("with an active tournament", () => {
  beforeEach(() => useTournamentStore.setState({ activeTournament: tournament({ currency: "USD" }) }));

  test("an empty tournament shows eight zero cards, only active and paid marked as success", async () => {
    answerCommands({ get_participant_stats: () => zeroStats, get_participants: () => [] });
    renderDashboard();
    expect(await screen.findByText("Keine Teilnehmer vorhanden")).toBeInTheDocument();
    expect(screen.getByText("0 Einträge")).toBeInTheDocument();
    expect(screen.getByText("Waldhausen · 01.05.2026")).toBeInTheDocument();
    const cards = screen.getAllByRole("button").filter((button) => button.textContent?.match(/^\D+0$/));
    expect(cards.map((card) => card.textContent)).toEqual([
      "Gesamt0",
      "Aktiv0",
      "Gäste0",
      "Lizenziert0",
      "Bezahlt0",
      "Unbezahlt0",
      "Inaktiv0",
      "Eingecheckt0",
    ]);
    const successCards = cards.filter((card) => card.className.includes("success"));
    expect(successCards.map((card) => card.textContent)).toEqual(["Aktiv0", "Bezahlt0"]);
  });

  test.each([
    ["unpaid", /^Unbezahlt\s*1$/, "warning"],
    ["inactive", /^Inaktiv\s*1$/, "destructive"],
  ])("a %s count above 0 colours its card", async (count, text, variant) => {
    answerCommands({ get_participant_stats: () => ({ ...zeroStats, [count]: 1 }), get_participants: () => [] });
    renderDashboard();
    const card = await screen.findByRole("button", { name: text });
    expect(card.className).toContain(variant);
  });

  test("a statistic card leads to the participants filtered by its key", async () => {
    answerCommands({ get_participant_stats: () => zeroStats, get_participants: () => [] });
    renderDashboard();
    fireEvent.click(await screen.findByRole("button", { name: /^Eingecheckt\s*0$/ }));
    expect(location()).toBe("/participants?filter=checkedIn");
  });

  test.each([
    [100, "Name099", false],
    [101, "Name099", true],
    [10000, "Name099", true],
  ])("%i participants: the list ends at %s, however far it scrolls; the link to all shows: %s", async (count, last, linked) => {
    answerCommands({
      get_participant_stats: () => ({ ...zeroStats, total: count }),
      get_participants: ({ limit }) => many(count).slice(0, limit as number),
    });
    renderDashboard();
    const list = await screen.findByRole("list");
    // Only the rows in the list's box (and a few beyond) are drawn.
    expect(within(list).getAllByRole("listitem").length).toBeLessThan(30);
    act(() => scrollTo(count * ROW, list.parentElement!));
    const drawn = within(list).getAllByRole("listitem");
    expect(drawn.at(-1)).toHaveTextContent(last);
    expect(screen.getByText(`${count} Einträge`)).toBeInTheDocument();
    // Only the rows listed are read; the number of all comes with the statistics.
    expect(callsOf("get_participants")).toEqual([{ tournamentId: "t-1", limit: 100 }]);
    const link = screen.queryByRole("button", { name: `${count} Einträge →` });
    expect(link !== null).toBe(linked);
    if (link) {
      fireEvent.click(link);
      expect(location()).toBe("/participants");
    }
  });

  test("a row shows the club alone without a country and the score only above 0", async () => {
    answerCommands({
      get_participant_stats: () => zeroStats,
      get_participants: () => [
        participant({ id: "a", last_name: "Adler", club: "SV Nord", score_total: 0 }),
        participant({ id: "b", last_name: "Berg", club: "SV Süd", country_abbreviation: "AT", score_total: 512, is_guest: true }),
      ],
    });
    renderDashboard();
    const [adler, berg] = await screen.findAllByRole("listitem");
    expect(adler).toHaveTextContent(/^Adler, AnnaSV Nord$/);
    expect(berg).toHaveTextContent(/^Berg, AnnaSV Süd - ATGast512$/);
  });

  test("a row opens the dialog in the tournament's currency, and its save reloads the page", async () => {
    answerCommands({
      get_participant_stats: () => zeroStats,
      get_participants: () => [participant({ last_name: "Adler" })],
    });
    renderDashboard();
    fireEvent.click(await screen.findByRole("button", { name: /Adler, Anna/ }));
    expect(screen.getByRole("dialog")).toHaveTextContent("Adler USD");
    fireEvent.click(screen.getByRole("button", { name: "saved" }));
    await waitFor(() =>
      expect(commandNames()).toEqual(["get_participant_stats", "get_participants", "get_participant_stats", "get_participants"]),
    );
  });

  test("an answer of an earlier load that arrives last is dropped", async () => {
    const answers: Record<string, (value: Participant[]) => void> = {};
    answerCommands({
      get_participant_stats: () => zeroStats,
      get_participants: ({ tournamentId }) =>
        new Promise<Participant[]>((resolve) => (answers[tournamentId as string] = resolve)),
    });
    renderDashboard();
    await waitFor(() => expect(answers["t-1"]).toBeDefined());
    act(() => useTournamentStore.setState({ activeTournament: tournament({ id: "t-2" }) }));
    await waitFor(() => expect(answers["t-2"]).toBeDefined());
    await act(async () => answers["t-2"]([participant({ last_name: "Neu" })]));
    await act(async () => answers["t-1"]([participant({ last_name: "Alt" })]));
    expect(screen.getByText("Neu, Anna")).toBeInTheDocument();
    expect(screen.queryByText("Alt, Anna")).not.toBeInTheDocument();
  });

  test("a failed load logs it and ends loading with an empty list", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    answerCommands({
      get_participant_stats: () => {
        throw "database is locked";
      },
      get_participants: () => [participant()],
    });
    renderDashboard();
    expect(await screen.findByText("Keine Teilnehmer vorhanden")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: /^Gesamt\s*0$/ })).not.toBeInTheDocument();
    expect(logged).toHaveBeenCalledWith("Failed to load dashboard data:", "database is locked");
    logged.mockRestore();
  });
});
