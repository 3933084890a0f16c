import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { checkInParticipant } from "@/api/commands";
import { ParticipantSearch } from "@/components/participant-search/participant-search";
import { matchParticipants, searchEntry } from "@/shell/participant-list/search-entries";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { answerCommands, callsOf, commandNames, participant, resetTournamentStore, tournament } from "./participant-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));
vi.mock("@/components/participant-dialog/participant-dialog", () => import("./participant-dialog-stub"));
vi.mock("@/shell/participant-list/read-participant-list", () => import("./participant-list-stub"));

describe("matching", () => {
  const people = [
    participant({ id: "1", first_name: "Anna", last_name: "Berger", email: "ANNA@Example.org" }),
    participant({ id: "2", first_name: "Jo", last_name: "Kurz", club: "SV Nord", phone: "+43 660 1234" }),
    participant({ id: "3", first_name: "Max", last_name: "Lang", club: "BC", group_name: "Gruppe 7" }),
    // Accents stored apart from their letters, as imported files often have them, and stored whole.
    participant({ id: "4", first_name: "Rene\u0301", last_name: "Mu\u0308ller", club: "Bogenschu\u0308tzen" }),
    participant({ id: "5", first_name: "Zoë", last_name: "Öz", club: "Bogenschützen" }),
  ].map(searchEntry);
  const ids = (query: string) => matchParticipants(people, query).map(({ id }) => id);

  test.each([
    ["", []],
    ["berg", ["1"]],
    ["example.ORG", ["1"]],
    ["660 12", ["2"]],
    ["gruppe", ["3"]],
    [" ", ["1", "2", "3"]],
    ["n", ["1", "2", "3", "4", "5"]],
    ["zz", []],
    ["René", ["4"]],
    ["MÜLLER", ["4"]],
    ["bogenschützen", ["4", "5"]],
    ["Zoe\u0308", ["5"]],
    ["O\u0308z", ["5"]],
    ["rene", []],
  ])("%j finds %j", (query, expected) => expect(ids(query)).toEqual(expected));

  test("the stored text is shown as it is", () => {
    expect(matchParticipants(people, "rené")[0].first_name).toBe("Rene\u0301");
  });

  test("keeps the list order and stops at ten", () => {
    const eleven = Array.from({ length: 11 }, (_, index) => participant({ id: `p${index}`, last_name: "Same" }));
    expect(matchParticipants(eleven.map(searchEntry), "same").map(({ id }) => id)).toEqual(
      eleven.slice(0, 10).map(({ id }) => id),
    );
  });
});

describe("search box", () => {
  beforeEach(() => resetTournamentStore());

  const box = () => screen.getByRole("combobox", { name: "Teilnehmer suchen..." });

  test("without an active tournament nothing is loaded and typing finds nothing", async () => {
    answerCommands({});
    const user = userEvent.setup({ delay: null });
    render(<ParticipantSearch />);
    expect(box()).toHaveAttribute("placeholder", "Suchen... (Ctrl+K)");
    fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
    expect(box()).toHaveFocus();
    await user.keyboard("a");
    expect(screen.getByRole("status")).toHaveTextContent("Keine Teilnehmer gefunden");
    expect(commandNames()).toEqual([]);
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  test("reads once for the whole run on first use, again after a change or for another tournament", async () => {
    answerCommands({
      get_participants: ({ tournamentId }) => [participant({ last_name: `Berger ${tournamentId}` })],
      check_in_participant: () => null,
    });
    useTournamentStore.setState({ activeTournament: tournament() });
    const user = userEvent.setup({ delay: null });
    const page = render(<ParticipantSearch />);
    expect(commandNames()).toEqual([]);
    await user.click(box());
    await waitFor(() => expect(box()).toHaveAttribute("aria-busy", "false"));
    page.unmount();

    // Another page's header finds the same list at once.
    render(<ParticipantSearch />);
    await user.click(box());
    await user.keyboard("berger");
    expect(screen.getByRole("option")).toHaveTextContent("Berger t-1");
    expect(callsOf("get_participants")).toEqual([{ tournamentId: "t-1" }]);

    await act(() => checkInParticipant("p-1"));
    box().blur();
    await user.click(box());
    await waitFor(() => expect(callsOf("get_participants")).toHaveLength(2));

    act(() => useTournamentStore.setState({ activeTournament: tournament({ id: "t-2" }) }));
    fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
    expect(await screen.findByRole("option")).toHaveTextContent("Berger t-2");
    expect(callsOf("get_participants")).toEqual([{ tournamentId: "t-1" }, { tournamentId: "t-1" }, { tournamentId: "t-2" }]);
  });

  test("loads once per tournament on first use; a failure is asked again only on the next page", async () => {
    const warned = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    answerCommands({
      get_participants: () => {
        throw "database is locked";
      },
    });
    useTournamentStore.setState({ activeTournament: tournament() });
    const user = userEvent.setup({ delay: null });
    const page = render(<ParticipantSearch />);
    expect(commandNames()).toEqual([]);
    await user.click(box());
    await waitFor(() => expect(warned).toHaveBeenCalledWith("Failed to load participants:", "database is locked"));
    await user.keyboard("x");
    box().blur();
    fireEvent.keyDown(document.body, { key: "k", metaKey: true });
    expect(callsOf("get_participants")).toEqual([{ tournamentId: "t-1" }]);

    act(() => useTournamentStore.setState({ activeTournament: tournament({ id: "t-2" }) }));
    fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
    expect(callsOf("get_participants")).toEqual([{ tournamentId: "t-1" }, { tournamentId: "t-2" }]);
    await waitFor(() => expect(warned).toHaveBeenCalledTimes(2));

    page.unmount();
    render(<ParticipantSearch />);
    fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
    expect(callsOf("get_participants")).toHaveLength(3);
    warned.mockRestore();
  });

  test("Shift+Ctrl+K is not the shortcut", () => {
    answerCommands({});
    render(<ParticipantSearch />);
    fireEvent.keyDown(document.body, { key: "K", ctrlKey: true, shiftKey: true });
    expect(box()).not.toHaveFocus();
  });

  test("choosing a result empties the box and opens the dialog; its save reloads the list", async () => {
    answerCommands({
      get_participants: () => [
        participant({ id: "1", last_name: "Berger", bow_class_name: "Recurve", score_total: 420 }),
        participant({ id: "2", last_name: "Kurz", country_abbreviation: "AT" }),
      ],
    });
    useTournamentStore.setState({ activeTournament: tournament({ currency: "USD" }) });
    const user = userEvent.setup({ delay: null });
    render(<ParticipantSearch />);
    await user.click(box());
    await user.keyboard("r");
    const options = await screen.findAllByRole("option");
    expect(options.map((option) => option.textContent)).toEqual([
      "Berger, AnnaBSV WaldhausenRecurve420",
      "Kurz, AnnaBSV Waldhausen - AT",
    ]);
    expect(box()).toHaveAttribute("aria-expanded", "true");

    fireEvent.mouseDown(options[1]);
    expect(box()).toHaveValue("");
    expect(screen.queryByRole("listbox")).not.toBeInTheDocument();
    expect(screen.getByRole("dialog")).toHaveTextContent("Kurz USD");
    fireEvent.click(screen.getByRole("button", { name: "saved" }));
    await waitFor(() => expect(callsOf("get_participants")).toHaveLength(2));
  });

  test("a press outside closes the list and keeps the query; focusing again reopens it", async () => {
    answerCommands({ get_participants: () => [participant()] });
    useTournamentStore.setState({ activeTournament: tournament() });
    const user = userEvent.setup({ delay: null });
    render(
      <>
        <button>elsewhere</button>
        <ParticipantSearch />
      </>,
    );
    await user.click(box());
    await user.keyboard("anna");
    expect(await screen.findByRole("option")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "elsewhere" }));
    expect(screen.queryByRole("listbox")).not.toBeInTheDocument();
    expect(box()).toHaveAttribute("aria-expanded", "false");
    await user.click(box());
    expect(box()).toHaveValue("anna");
    expect(screen.getByRole("option")).toBeInTheDocument();
  });
});
