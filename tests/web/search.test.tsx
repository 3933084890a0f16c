import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { matchParticipants } from "@/components/participant-search/match-participants";
import { ParticipantSearch } from "@/components/participant-search/participant-search";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { answerCommands, callsOf, commandNames, participant, resetTournamentStore, tournament } from "./participant-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));
vi.mock("@/components/participant-dialog/participant-dialog", () => import("./participant-dialog-stub"));

describe("matching", () => {
  const people = [
    participant({ id: "1", first_name: "Anna", last_name: "Berger", email: "ANNA@Example.org" }),
    participant({ id: "2", first_name: "Jo", last_name: "Kurz", club: "SV Nord", phone: "+43 660 1234" }),
    participant({ id: "3", first_name: "Max", last_name: "Lang", club: "BC", group_name: "Gruppe 7" }),
  ];
  const ids = (query: string) => matchParticipants(people, query).map(({ id }) => id);

  test.each([
    ["", []],
    ["berg", ["1"]],
    ["example.ORG", ["1"]],
    ["660 12", ["2"]],
    ["gruppe", ["3"]],
    [" ", ["1", "2", "3"]],
    ["n", ["1", "2", "3"]],
    ["zz", []],
  ])("%j finds %j", (query, expected) => expect(ids(query)).toEqual(expected));

  test("keeps the list order and stops at ten", () => {
    const eleven = Array.from({ length: 11 }, (_, index) => participant({ id: `p${index}`, last_name: "Same" }));
    expect(matchParticipants(eleven, "same").map(({ id }) => id)).toEqual(eleven.slice(0, 10).map(({ id }) => id));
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

  test("loads once per tournament on first use; a failure is not asked again", async () => {
    const warned = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    answerCommands({
      get_participants: () => {
        throw "database is locked";
      },
    });
    useTournamentStore.setState({ activeTournament: tournament() });
    const user = userEvent.setup({ delay: null });
    render(<ParticipantSearch />);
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
