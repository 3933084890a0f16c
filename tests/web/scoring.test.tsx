import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "sonner";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { Participant } from "@/api/types";
import { nextInOrder } from "@/pages/scoring/read-order";
import { noScoreFilters, parseScore, scoreRows } from "@/pages/scoring/score-fields";
import { ScoreGrid } from "@/pages/scoring/score-grid";
import { ScoringPage } from "@/pages/scoring/scoring-page";
import { noteParticipantSaved } from "@/shell/stores/participant-edits";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { answerCommands, callsOf, classRecord, commandNames, participant, resetTournamentStore, tournament } from "./participant-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));

// jsdom has none of these; the select's popup calls them.
Element.prototype.scrollIntoView ??= () => undefined;
Element.prototype.hasPointerCapture ??= () => false;
Element.prototype.releasePointerCapture ??= () => undefined;

// jsdom lays nothing out. The grid's box takes the height the page leaves it,
// whatever it holds, so here it is 600 px high, and each row 49 px.
beforeEach(() => {
  vi.spyOn(Element.prototype, "clientHeight", "get").mockReturnValue(600);
  vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(49);
});
afterEach(() => vi.restoreAllMocks());

const anna = participant({ id: "p-anna", first_name: "Anna", last_name: "Berger", is_paid: true, score_round1: 300 });
const bernd = participant({ id: "p-bernd", first_name: "Bernd", last_name: "Adler", gender: "male", is_paid: true });

// One save as the command receives it, with the six numbers in the program's order.
const saveOf = (id: string, [c20r1, c18r1, c20r2, c18r2, r1, r2]: number[]) => ({
  id,
  count20sR1: c20r1,
  count18sR1: c18r1,
  count20sR2: c20r2,
  count18sR2: c18r2,
  scoreRound1: r1,
  scoreRound2: r2,
  expectedUpdatedAt: expect.any(String),
});

// The program's rows: a list answer takes the rows as they are when the read is
// called and comes `listDelay(n)` ms later for the n-th read; a save is stored at
// once with a new `updated_at`, and refused, as the program does, when it names
// another one than the row holds.
function programRows(rows: Participant[], listDelay: (read: number) => number = () => 0) {
  const stored = new Map(rows.map((row) => [row.id, { ...row }]));
  let reads = 0;
  let stamps = 0;
  const store = (id: string, changes: Partial<Participant>) => {
    const row = { ...stored.get(id)!, ...changes, updated_at: `2026-01-01 11:${String(++stamps).padStart(2, "0")}:00` };
    stored.set(id, row);
    return row;
  };
  answerCommands({
    get_participants: () => {
      const answer = [...stored.values()].map((row) => ({ ...row }));
      return new Promise((resolve) => setTimeout(() => resolve(answer), listDelay(reads++)));
    },
    get_participant: (args) => ({ ...stored.get(args.id as string)! }),
    get_bow_classes: () => [],
    get_age_classes: () => [],
    update_score: (args) => {
      const id = args.id as string;
      if (args.expectedUpdatedAt !== stored.get(id)!.updated_at) throw `Participant changed since it was read: ${id}`;
      return store(id, {
        count_20s_r1: args.count20sR1 as number,
        count_18s_r1: args.count18sR1 as number,
        count_20s_r2: args.count20sR2 as number,
        count_18s_r2: args.count18sR2 as number,
        score_round1: args.scoreRound1 as number,
        score_round2: args.scoreRound2 as number,
      });
    },
  });
  return { stored, store };
}

// Under fake timers: lets `ms` pass and the answers due in that time arrive.
const passTime = (ms: number) => act(async () => void (await vi.advanceTimersByTimeAsync(ms)));

describe("parseScore", () => {
  test.each([
    ["750", 750],
    ["", 0],
    ["007", 7],
    ["  12", 12],
    ["+5", 5],
    ["-3", 0],
    ["1.5", 1],
    ["12ab", 12],
    ["ab12", 0],
  ])("%j reads as %i", (text, expected) => expect(parseScore(text)).toBe(expected));
});

describe("rows of the grid", () => {
  const people = [
    participant({ id: "1", last_name: "Zeller", first_name: "Ida", bow_class_id: "b", gender: "female" }),
    participant({ id: "2", last_name: "Ähler", first_name: "Tom", bow_class_id: "b", age_class_id: "a", gender: "male" }),
    participant({ id: "3", last_name: "Adler", first_name: "Uta", gender: "unknown" }),
    participant({ id: "4", last_name: "Adler", first_name: "Max", bow_class_id: "b", gender: "male" }),
  ];
  const ids = (filters = noScoreFilters) => scoreRows(people, filters).map(({ id }) => id);

  test("sort by last name, then first name, in the locale's order", () => {
    expect(ids()).toEqual(["4", "3", "2", "1"]);
  });

  test("participants of the same name keep the order of the list as read", () => {
    const twin = (id: string) => participant({ id, last_name: "Huber", first_name: "Franz" });
    const twins = [twin("b"), participant({ id: "m", last_name: "Adler" }), twin("a")];
    expect(scoreRows(twins, noScoreFilters).map(({ id }) => id)).toEqual(["m", "b", "a"]);
  });

  test.each([
    [{ bowClassId: "b" }, ["4", "2", "1"]],
    [{ bowClassId: "b", ageClassId: "a" }, ["2"]],
    [{ gender: "male" }, ["4", "2"]],
    [{ gender: "diverse" }, []],
  ])("filters %j keep %j; an unknown gender only shows without a gender filter", (set, expected) => {
    expect(ids({ ...noScoreFilters, ...set })).toEqual(expected);
  });
});

describe("score grid", () => {
  beforeEach(() => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    vi.mocked(toast.error).mockClear();
    programRows([anna, bernd]);
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  function renderGrid(participants: Participant[] = [anna, bernd]) {
    const user = userEvent.setup({ delay: null, advanceTimers: vi.advanceTimersByTime });
    const grid = (list: Participant[]) => (
      <ScoreGrid participants={list} readAt={nextInOrder()} bowClassFilter="" ageClassFilter="" genderFilter="" />
    );
    const view = render(grid(participants));
    // A list read now, after everything stored so far.
    const reload = (list: Participant[]) => view.rerender(grid(list));
    return { user, reload, ...view };
  }

  const cellName = (header: string, name: string) => `${header} – ${name}`;
  const openCell = async (user: ReturnType<typeof userEvent.setup>, header: string, name: string) => {
    await user.click(screen.getByRole("button", { name: cellName(header, name) }));
    return screen.getByRole("textbox", { name: cellName(header, name) });
  };

  test("a burst of typing sends one save of the whole row, 500 ms after the last key", async () => {
    const { user } = renderGrid();
    const input = await openCell(user, "20er R1", "Berger, Anna");
    await user.keyboard("750");
    await passTime(400);
    expect(callsOf("update_score")).toEqual([]);
    await passTime(100);
    expect(callsOf("update_score")).toEqual([saveOf("p-anna", [750, 0, 0, 0, 300, 0])]);
    expect(await screen.findByText("Gespeichert")).toBeInTheDocument();
    await passTime(2000);
    expect(screen.queryByText("Gespeichert")).not.toBeInTheDocument();
  });

  // Each case starts on "Gesamt R1" of a row holding 192, whose text the click selects.
  test.each([
    ["types", "a", "192", null],
    ["types", "-", "192", null],
    ["types", "+", "192", null],
    ["types", ".", "192", null],
    ["types", ",", "192", null],
    ["types", "a5", "5", 5],
    ["types", "-4.2", "42", 42],
    ["types", "7", "7", 7],
    ["pastes", "x-y", "192", null],
    ["pastes", "1.5", "15", 15],
  ])("%s %j on a selected 192: the cell reads %j and the save sends %j", async (how, text, shows, sends) => {
    const { user } = renderGrid([{ ...anna, score_round1: 192 }]);
    const input = await openCell(user, "Gesamt R1", "Berger, Anna");
    await (how === "types" ? user.keyboard(text) : user.paste(text));
    expect(input).toHaveValue(shows);
    await passTime(1000);
    expect(callsOf("update_score")).toEqual(sends === null ? [] : [saveOf("p-anna", [0, 0, 0, 0, sends, 0])]);
  });

  test("the total follows the round cells as typed, as the save will limit them", async () => {
    const { user } = renderGrid();
    const row = () => screen.getByRole("row", { name: /Berger, Anna/ });
    await openCell(user, "Gesamt R2", "Berger, Anna");
    await user.keyboard("265");
    expect(row()).toHaveTextContent(/565\s*$/);
    await user.keyboard("9".repeat(25));
    expect(row()).toHaveTextContent(/100299\s*$/);
  });

  test("values over a limit are marked, sent at the limit and corrected on leaving", async () => {
    const { user } = renderGrid();
    const count = await openCell(user, "18er R1", "Berger, Anna");
    await user.keyboard("12345");
    expect(count).toHaveAttribute("aria-invalid", "true");
    await user.keyboard("{Tab}");
    await user.keyboard("123456");
    await user.keyboard("{Enter}");
    await passTime(500);
    expect(callsOf("update_score")).toEqual([saveOf("p-anna", [0, 9999, 0, 0, 99999, 0])]);
    expect(screen.getByRole("button", { name: cellName("18er R1", "Berger, Anna") })).toHaveTextContent("9999");
    expect(screen.getByRole("button", { name: cellName("Gesamt R1", "Berger, Anna") })).toHaveTextContent("99999");
  });

  test("a cleared cell sends 0 and shows 0 once left", async () => {
    const { user } = renderGrid();
    const input = await openCell(user, "Gesamt R1", "Berger, Anna");
    await user.clear(input);
    await user.keyboard("{Escape}");
    expect(screen.getByRole("button", { name: cellName("Gesamt R1", "Berger, Anna") })).toHaveTextContent(/^0$/);
    await passTime(500);
    expect(callsOf("update_score")).toEqual([saveOf("p-anna", [0, 0, 0, 0, 0, 0])]);
  });

  test("changes in two rows are saved apart, and the highlight moves to the last saved row", async () => {
    const { user } = renderGrid();
    await openCell(user, "20er R2", "Adler, Bernd");
    await user.keyboard("4");
    await openCell(user, "20er R2", "Berger, Anna");
    await user.keyboard("5");
    await passTime(500);
    expect(callsOf("update_score")).toEqual([saveOf("p-bernd", [0, 0, 4, 0, 0, 0]), saveOf("p-anna", [0, 0, 5, 0, 300, 0])]);
    await waitFor(() => expect(screen.getByRole("row", { name: /Berger, Anna/ })).toHaveAttribute("data-highlighted"));
    expect(screen.getByRole("row", { name: /Adler, Bernd/ })).not.toHaveAttribute("data-highlighted");
    await passTime(3000);
    expect(screen.getByRole("row", { name: /Berger, Anna/ })).not.toHaveAttribute("data-highlighted");
  });

  test("a failed save shows the toast and keeps the typed text", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    answerCommands({
      update_score: () => {
        throw "Participant not found: p-anna";
      },
    });
    const { user } = renderGrid();
    await openCell(user, "20er R1", "Berger, Anna");
    await user.keyboard("12");
    await user.keyboard("{Enter}");
    await passTime(500);
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Speichern fehlgeschlagen"));
    expect(screen.getByRole("button", { name: cellName("20er R1", "Berger, Anna") })).toHaveTextContent("12");
    expect(screen.queryByText("Gespeichert")).not.toBeInTheDocument();
    expect(logged).toHaveBeenCalledWith("Failed to save score:", "Participant not found: p-anna");
    logged.mockRestore();
  });

  test("a reload keeps only the fields typed and not yet stored; the save sends them with the newest stored numbers", async () => {
    const { user, reload } = renderGrid();
    await openCell(user, "20er R1", "Berger, Anna");
    await user.keyboard("8");
    reload([{ ...anna, count_18s_r1: 6, score_round1: 1 }, { ...bernd, score_round1: 42 }]);
    expect(screen.getByRole("textbox", { name: cellName("20er R1", "Berger, Anna") })).toHaveValue("8");
    expect(screen.getByRole("button", { name: cellName("Gesamt R1", "Berger, Anna") })).toHaveTextContent("1");
    expect(screen.getByRole("button", { name: cellName("Gesamt R1", "Adler, Bernd") })).toHaveTextContent("42");
    await passTime(500);
    expect(callsOf("update_score")).toEqual([saveOf("p-anna", [8, 6, 0, 0, 1, 0])]);
  });

  test("the cell being edited keeps its text while a list comes in; a save meanwhile sends the stored number, which the cell shows once left", async () => {
    const { user, reload } = renderGrid();
    await openCell(user, "18er R1", "Berger, Anna");
    await user.keyboard("4");
    const input = await openCell(user, "Gesamt R1", "Berger, Anna");
    reload([{ ...anna, score_round1: 310 }, bernd]);
    expect(input).toHaveValue("300");
    await passTime(500);
    expect(callsOf("update_score")).toEqual([saveOf("p-anna", [0, 4, 0, 0, 310, 0])]);
    expect(input).toHaveValue("300");
    await user.keyboard("{Enter}");
    expect(screen.getByRole("button", { name: cellName("Gesamt R1", "Berger, Anna") })).toHaveTextContent("310");
  });

  test("Tab walks the fields row by row and ends editing past the last cell; Shift+Tab the same backwards", async () => {
    const { user } = renderGrid();
    await openCell(user, "Gesamt R2", "Adler, Bernd");
    await user.keyboard("{Tab}");
    expect(screen.getByRole("textbox", { name: cellName("20er R1", "Berger, Anna") })).toHaveFocus();
    await user.keyboard("{Shift>}{Tab}{/Shift}");
    expect(screen.getByRole("textbox", { name: cellName("Gesamt R2", "Adler, Bernd") })).toHaveFocus();

    await openCell(user, "Gesamt R2", "Berger, Anna");
    await user.keyboard("{Tab}");
    expect(screen.queryByRole("textbox")).not.toBeInTheDocument();
    await openCell(user, "20er R1", "Adler, Bernd");
    await user.keyboard("{Shift>}{Tab}{/Shift}");
    expect(screen.queryByRole("textbox")).not.toBeInTheDocument();
  });

  // Adler, Bernd is the first row, Berger, Anna the last. Each step's keys, then
  // where the focus is: in the input or on the button of a cell.
  const first = "Adler, Bernd";
  const last = "Berger, Anna";
  const shiftTab = "{Shift>}{Tab}{/Shift}";
  type Place = ["textbox" | "button", string, string];
  test.each<[string, [string, string], [string, Place][], Record<string, Record<string, number>>]>([
    ["Enter, then Tab", ["20er R1", first], [["7{Enter}", ["button", "20er R1", first]], ["{Tab}", ["button", "18er R1", first]]], { "p-bernd": { count20sR1: 7 } }],
    ["Escape, then Shift+Tab", ["18er R1", first], [["5{Escape}", ["button", "18er R1", first]], [shiftTab, ["button", "20er R1", first]]], { "p-bernd": { count18sR1: 5 } }],
    [
      "Enter, then Enter again",
      ["Gesamt R1", first],
      [["280{Enter}", ["button", "Gesamt R1", first]], ["{Enter}", ["textbox", "Gesamt R1", first]], ["281{Enter}", ["button", "Gesamt R1", first]]],
      { "p-bernd": { scoreRound1: 281 } },
    ],
    ["Tab to the next field", ["18er R1", first], [["5{Tab}", ["textbox", "Gesamt R1", first]], ["280{Enter}", ["button", "Gesamt R1", first]]], { "p-bernd": { count18sR1: 5, scoreRound1: 280 } }],
    [
      "Tab after the row's last field",
      ["Gesamt R2", first],
      [["265{Tab}", ["textbox", "20er R1", last]], ["9{Enter}", ["button", "20er R1", last]]],
      { "p-bernd": { scoreRound2: 265 }, "p-anna": { count20sR1: 9 } },
    ],
    [
      "Tab after the last field of the last row",
      ["Gesamt R2", last],
      [["270{Tab}", ["button", "Gesamt R2", last]], ["{Enter}", ["textbox", "Gesamt R2", last]], ["271{Enter}", ["button", "Gesamt R2", last]]],
      { "p-anna": { scoreRound2: 271 } },
    ],
    [
      "Shift+Tab to the field before",
      ["Gesamt R1", first],
      [[`280${shiftTab}`, ["textbox", "18er R1", first]], ["4{Enter}", ["button", "18er R1", first]]],
      { "p-bernd": { scoreRound1: 280, count18sR1: 4 } },
    ],
    [
      "Shift+Tab before the row's first field",
      ["20er R1", last],
      [[`8${shiftTab}`, ["textbox", "Gesamt R2", first]], ["250{Escape}", ["button", "Gesamt R2", first]]],
      { "p-anna": { count20sR1: 8 }, "p-bernd": { scoreRound2: 250 } },
    ],
    [
      "Shift+Tab before the first field of the first row",
      ["20er R1", first],
      [[`6${shiftTab}`, ["button", "20er R1", first]], ["{Tab}", ["button", "18er R1", first]]],
      { "p-bernd": { count20sR1: 6 } },
    ],
  ])("%s: the focus goes where the keys say and every number typed is saved", async (_, [header, name], steps, saved) => {
    const { user } = renderGrid();
    await openCell(user, header, name);
    for (const [keys, [role, atHeader, atName]] of steps) {
      await user.keyboard(keys);
      expect(screen.getByRole(role, { name: cellName(atHeader, atName) })).toHaveFocus();
    }
    await passTime(500);
    const lastSaves = Object.fromEntries(callsOf("update_score").map((save) => [save.id, save]));
    expect(lastSaves).toMatchObject(saved);
  });

  test("a long grid draws only the rows in its box, and every row while printing", async () => {
    const many = Array.from({ length: 2500 }, (_, index) =>
      participant({ id: `p-${index}`, last_name: `Name${String(index).padStart(4, "0")}`, is_paid: true }),
    );
    renderGrid(many);
    // The header row and the rows of a 600 px box with their margin.
    const drawn = () => screen.getAllByRole("row").length;
    expect(drawn()).toBeLessThan(40);
    act(() => void window.dispatchEvent(new Event("beforeprint")));
    expect(drawn()).toBe(2501);
    act(() => void window.dispatchEvent(new Event("afterprint")));
    expect(drawn()).toBeLessThan(40);
  });

  test("leaving the grid saves a row still waiting, at once and once, with its newest texts", async () => {
    const { user, unmount } = renderGrid();
    await openCell(user, "20er R1", "Berger, Anna");
    await user.keyboard("3");
    await passTime(200);
    await user.keyboard("4");
    unmount();
    expect(callsOf("update_score")).toEqual([saveOf("p-anna", [34, 0, 0, 0, 300, 0])]);
    await passTime(1000);
    expect(callsOf("update_score")).toHaveLength(1);
  });
});

describe("scoring page", () => {
  beforeEach(() => {
    resetTournamentStore();
    useTournamentStore.setState({ activeTournament: tournament() });
  });

  const recurve = classRecord({ id: "b-rec", name: "Recurve" });
  const people = [
    { ...anna, bow_class_id: "b-rec", bow_class_name: "Recurve" },
    { ...bernd, is_active: false },
    participant({ id: "p-unpaid", first_name: "Carla", last_name: "Unbezahlt", is_paid: false }),
  ];

  test("shows the paid participants, inactive ones too, and narrows them by the filter", async () => {
    answerCommands({
      get_participants: () => people,
      get_bow_classes: () => [recurve],
      get_age_classes: () => [],
    });
    render(<ScoringPage />);
    expect(await screen.findByText("Berger, Anna")).toBeInTheDocument();
    expect(screen.getByText("Adler, Bernd")).toBeInTheDocument();
    expect(screen.queryByText("Unbezahlt, Carla")).not.toBeInTheDocument();
    expect(screen.getByText("2 Teilnehmer angezeigt")).toBeInTheDocument();
    expect(screen.getByText("Gesamt: 2 Einträge")).toBeInTheDocument();

    fireEvent.keyDown(screen.getByRole("combobox", { name: "Geschlecht" }), { key: "Enter" });
    fireEvent.click(await screen.findByRole("option", { name: "Divers" }));
    expect(await screen.findByText("Keine Teilnehmer für die gewählten Filter gefunden")).toBeInTheDocument();
    expect(screen.getByText("0 Teilnehmer angezeigt")).toBeInTheDocument();
    expect(screen.getByText("Gesamt: 2 Einträge")).toBeInTheDocument();

    fireEvent.click(screen.getByRole("button", { name: "Divers ×" }));
    expect(await screen.findByText("Berger, Anna")).toBeInTheDocument();
  });

  test("a failed first load leaves an empty grid and logs the failure", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    answerCommands({
      get_participants: () => {
        throw "database is locked";
      },
      get_bow_classes: () => [],
      get_age_classes: () => [],
    });
    render(<ScoringPage />);
    expect(await screen.findByText("Keine Teilnehmer für die gewählten Filter gefunden")).toBeInTheDocument();
    expect(logged).toHaveBeenCalledWith("Failed to load scoring data:", "database is locked");
    logged.mockRestore();
  });
});

describe("scoring page while answers are under way", () => {
  beforeEach(() => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    vi.mocked(toast.error).mockClear();
    resetTournamentStore();
    useTournamentStore.setState({ activeTournament: tournament() });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  async function openPage() {
    const user = userEvent.setup({ delay: null, advanceTimers: vi.advanceTimersByTime });
    render(<ScoringPage />);
    await passTime(2000);
    const open = async (label: string) => {
      await user.click(await screen.findByRole("button", { name: label }));
      return screen.getByRole("textbox", { name: label });
    };
    return { user, open };
  }

  const listReads = () => commandNames().filter((name) => name === "get_participants").length;

  test("a save in the dialog reloads the grid, and a due save waits for the stored row", async () => {
    const { stored, store } = programRows([{ ...anna, count_20s_r1: 5 }], (read) => (read === 0 ? 0 : 1500));
    const { user, open } = await openPage();
    await open("Gesamt R2 – Berger, Anna");
    await user.keyboard("7");
    store("p-anna", { count_20s_r1: 42 });
    act(() => noteParticipantSaved());
    await passTime(1000);
    expect(callsOf("update_score")).toEqual([]);
    await passTime(600);
    expect(screen.getByRole("button", { name: "20er R1 – Berger, Anna" })).toHaveTextContent("42");
    await passTime(200);
    expect(callsOf("update_score")).toEqual([saveOf("p-anna", [42, 0, 0, 0, 300, 7])]);
    expect(stored.get("p-anna")).toMatchObject({ count_20s_r1: 42, score_round2: 7 });
  });

  test("digits typed while a list answers late are all stored: 3, then 0, then 8 reads 308", async () => {
    const { stored } = programRows([{ ...anna, score_round1: 0 }], () => 2000);
    const { user, open } = await openPage();
    const input = await open("Gesamt R1 – Berger, Anna");
    await user.keyboard("3");
    await passTime(800);
    act(() => noteParticipantSaved());
    await user.keyboard("0");
    await passTime(2200);
    expect(input).toHaveValue("30");
    await user.keyboard("8");
    await passTime(6000);
    expect(input).toHaveValue("308");
    expect(stored.get("p-anna")!.score_round1).toBe(308);
    await user.keyboard("{Enter}");
    expect(screen.getByRole("button", { name: "Gesamt R1 – Berger, Anna" })).toHaveTextContent("308");
  });

  // Father and son of two clubs: the cards typed row after row from the keyboard
  // land on the rows they were typed in, a list read meanwhile moves no row, and
  // no save reads the list again.
  test("cards typed row after row among archers of the same name are each stored on their row's archer", async () => {
    const franz = (id: string, club: string) => participant({ id, first_name: "Franz", last_name: "Huber", club, is_paid: true });
    const rows = [bernd, franz("p-franz-nord", "BSV Nord"), franz("p-franz-sued", "SV Süd"), participant({ id: "p-ida", first_name: "Ida", last_name: "Zeh", is_paid: true })];
    const { stored } = programRows(rows);
    const { user, open } = await openPage();
    expect(screen.getAllByRole("row").map((row) => row.textContent)).toEqual([
      expect.anything(),
      expect.stringContaining("Adler, Bernd"),
      expect.stringContaining("BSV Nord"),
      expect.stringContaining("SV Süd"),
      expect.stringContaining("Zeh, Ida"),
    ]);
    const card = (row: number) => [row, row + 1, 200 + row, row + 2, row + 3, 210 + row];
    await open("20er R1 – Adler, Bernd");
    for (const row of [0, 1, 2, 3]) {
      await user.keyboard(card(row).join("{Tab}") + "{Tab}");
      await passTime(600);
      if (row === 1) {
        act(() => noteParticipantSaved());
        await passTime(50);
      }
    }
    await passTime(600);
    const scores = ({ count_20s_r1, count_18s_r1, score_round1, count_20s_r2, count_18s_r2, score_round2 }: Participant) => [
      count_20s_r1,
      count_18s_r1,
      score_round1,
      count_20s_r2,
      count_18s_r2,
      score_round2,
    ];
    expect(rows.map(({ id }) => scores(stored.get(id)!))).toEqual([card(0), card(1), card(2), card(3)]);
    expect(callsOf("update_score").map(({ id }) => id)).toEqual(rows.map(({ id }) => id));
    expect(listReads()).toBe(2);
    expect(commandNames()).not.toContain("get_participant");
  });

  test("a row stored in another window since it was read is not saved over: the row shows what is stored, says so, and goes on from there", async () => {
    const { stored, store } = programRows([anna, bernd]);
    const { user, open } = await openPage();
    const other = { count_20s_r1: 1, count_18s_r1: 1, score_round1: 111, count_20s_r2: 1, count_18s_r2: 1, score_round2: 111 };
    store("p-anna", other);
    await open("20er R1 – Berger, Anna");
    await user.keyboard("5{Enter}");
    await passTime(600);
    expect(stored.get("p-anna")).toMatchObject(other);
    expect(toast.error).toHaveBeenCalledWith(
      "Nicht gespeichert: Berger, Anna wurde inzwischen anderswo geändert. Die gespeicherten Werte werden angezeigt.",
    );
    expect(screen.getByRole("button", { name: "20er R1 – Berger, Anna" })).toHaveTextContent(/^1$/);
    expect(screen.getByRole("row", { name: /Berger, Anna/ })).toHaveTextContent(/222\s*$/);

    await open("18er R1 – Berger, Anna");
    await user.keyboard("7{Enter}");
    await passTime(600);
    expect(stored.get("p-anna")).toMatchObject({ ...other, count_18s_r1: 7 });
    expect(screen.getByText("Gespeichert")).toBeInTheDocument();
    expect(listReads()).toBe(1);
  });
});
