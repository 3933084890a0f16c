import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "sonner";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { Participant } from "@/api/types";
import { nextInOrder } from "@/pages/scoring/read-order";
import { columnWidths, nameWords } from "@/pages/scoring/column-widths";
import { noScoreFilters, parseScore, scoreRows } from "@/pages/scoring/score-fields";
import { ScoreGrid } from "@/pages/scoring/score-grid";
import { ScoringPage } from "@/pages/scoring/scoring-page";
import { widestWord } from "@/pages/scoring/widest-word";
import { noteParticipantSaved } from "@/shell/stores/participant-edits";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { answerCommands, callsOf, classRecord, commandNames, participant, resetTournamentStore, scoreArguments, tournament } from "./participant-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }));
vi.mock("@/shell/participant-list/read-participant-list", () => import("./participant-list-stub"));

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
  read: expect.any(Object),
});

type ScoreKey = keyof typeof scoreArguments;

// The program's rows: a list answer takes the rows as they are when the read is
// called and comes `listDelay(n)` ms later for the n-th read; a save is stored at
// once, as the program stores it: a field it leaves as read keeps what is stored,
// and it is refused when a field it changes holds neither what it read nor what it gives.
function programRows(rows: Participant[], listDelay: (read: number) => number = () => 0) {
  const stored = new Map(rows.map((row) => [row.id, { ...row }]));
  // While set, every save fails with this text, as on a full or read-only disk.
  let failure: string | null = null;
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
      if (failure !== null) throw failure;
      const id = args.id as string;
      const row = stored.get(id)!;
      const read = args.read as Record<ScoreKey, number>;
      const changes: Partial<Participant> = {};
      for (const [field, key] of Object.entries(scoreArguments) as [ScoreKey, string][]) {
        const given = args[key] as number;
        if (given === read[field]) continue;
        if (row[field] !== read[field] && row[field] !== given) throw `Participant changed since it was read: ${id}`;
        changes[field] = given;
      }
      return store(id, changes);
    },
  });
  const failSaves = (error: string | null) => {
    failure = error;
  };
  return { stored, store, failSaves };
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

describe("column widths", () => {
  const sum = (widths: number[]) => widths.reduce((total, width) => total + width, 0);
  // Name, gender, club, bow class, age class, six scores, total, status.
  test.each([
    // A wide box: the classes take their share, name and club halve the rest.
    [1600, 16, 100, { name: 345, club: 345, bow: 184, total: 1600 }],
    // 1280 with the sidebar open, and 1024 with it closed: everything in the box.
    [990, 16, 100, { name: 108, club: 106, total: 990 }],
    [928, 16, 100, { name: 108, club: 80, total: 928 }],
    // 1024 with the sidebar open: the name keeps its longest word and the box scrolls sideways.
    [736, 16, 100, { name: 108, club: 80, bow: 92, total: 922 }],
    // Text twice as large: every column measured in ems twice as wide.
    [990, 32, 180, { name: 188, club: 160, bow: 184, total: 1816 }],
  ])("a box of %i px with ems of %i px and a longest name word of %i px: %j", (box, rem, word, expected) => {
    const widths = columnWidths(box, rem, word);
    const [name, , club, bow] = widths;
    expect(name).toBeGreaterThanOrEqual(word + 8);
    expect(Math.round(sum(widths))).toBe(expected.total);
    expect({ name: Math.round(name), club: Math.round(club), ...("bow" in expected ? { bow: Math.round(bow) } : {}), total: Math.round(sum(widths)) }).toEqual(expected);
  });

  test("a name breaks only at its blanks and after its hyphens", () => {
    expect(nameWords("Lüdenscheidt-Waldenburg, Maximiliane-Johanna Friederike")).toEqual([
      "Lüdenscheidt-",
      "Waldenburg,",
      "Maximiliane-",
      "Johanna",
      "Friederike",
    ]);
  });
});

describe("the widest name word", () => {
  // A font whose letters are as wide as listed (any other 10 px), with "AV" kerned 6 px closer, as fonts do.
  const letters: Record<string, number> = { i: 4, W: 16, A: 12, V: 12, H: 12 };
  const width = (text: string) => [...text].reduce((sum, letter) => sum + (letters[letter] ?? 10), 0) - 6 * (text.split("AV").length - 1);
  test.each([
    { of: "no words", words: [], widest: 0 },
    { of: "words with more letters but narrower ones", words: ["iiiiiiii", "WWW", "iiii"], widest: 48 },
    // The characters' sum alone would choose the kerned word.
    { of: "a kerned word and one a little narrower by its letters", words: ["AVAVAV", "HHHHH", "AVAVAV"], widest: 60 },
    { of: "a name's words", words: ["Lüdenscheidt-", "Waldenburg,", "Ida"], widest: 124 },
  ])("of $of is $widest px", ({ words, widest }) => {
    expect(widestWord(words, width, new Map())).toBe(widest);
  });

  test("words far narrower than the widest are not measured whole, and characters are measured once per font", () => {
    const measure = vi.fn(width);
    const characters = new Map<string, number>();
    const names = Array.from({ length: 1000 }, (_, index) => `Ida${index}`);
    expect(widestWord([...names, "Friederike-Maximiliane"], measure, characters)).toBe(190);
    const whole = () => measure.mock.calls.filter(([text]) => [...text].length > 1).map(([text]) => text);
    expect(whole()).toEqual(["Friederike-Maximiliane"]);
    measure.mockClear();
    widestWord(["Ida7", "Ida8"], measure, characters);
    expect(whole()).toEqual(["Ida7", "Ida8"]);
    expect(measure.mock.calls.length).toBe(2);
  });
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

  let grids = 0;
  function renderGrid(participants: Participant[] = [anna, bernd]) {
    const user = userEvent.setup({ delay: null, advanceTimers: vi.advanceTimersByTime });
    // Rows not stored are kept for the tournament's next grid: each test has a tournament of its own.
    const tournamentId = `t-grid-${++grids}`;
    const grid = (list: Participant[]) => (
      <ScoreGrid tournamentId={tournamentId} participants={list} readAt={nextInOrder()} bowClassFilter="" ageClassFilter="" genderFilter="" />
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

  // The caret may stand anywhere by the time the first key comes, as WebKit leaves it when the key follows the opening at once.
  const openings: [string, (user: ReturnType<typeof userEvent.setup>) => Promise<void>][] = [
    ["a click", async (user) => void (await openCell(user, "Gesamt R1", "Berger, Anna"))],
    ["Enter on the cell", async (user) => {
      screen.getByRole("button", { name: cellName("Gesamt R1", "Berger, Anna") }).focus();
      await user.keyboard("{Enter}");
    }],
    ["Tab from the cell before", async (user) => {
      await openCell(user, "18er R1", "Berger, Anna");
      await user.keyboard("{Tab}");
    }],
  ];
  // A first key that is the whole old text changes nothing, yet the next keys must follow it.
  test.each(openings.flatMap(([how, opening]) => [300, 2].map((held) => [how, held, opening] as const)))(
    "opened by %s on %i, the first key replaces the whole text wherever the caret is, and the next ones follow it",
    async (_, held, opening) => {
      const { user } = renderGrid([{ ...anna, score_round1: held }]);
      await opening(user);
      const input = screen.getByRole("textbox", { name: cellName("Gesamt R1", "Berger, Anna") });
      expect(input).toHaveValue(String(held));
      input.setSelectionRange(0, 0);
      await user.keyboard("2");
      expect(input).toHaveValue("2");
      await user.keyboard("65");
      expect(input).toHaveValue("265");
      await passTime(500);
      expect(callsOf("update_score")).toEqual([saveOf("p-anna", [0, 0, 0, 0, 265, 0])]);
    },
  );

  test("a digit on a cell that is not being edited opens it with that digit as its text", async () => {
    const { user } = renderGrid();
    screen.getByRole("button", { name: cellName("Gesamt R1", "Berger, Anna") }).focus();
    await user.keyboard("2");
    const input = screen.getByRole("textbox", { name: cellName("Gesamt R1", "Berger, Anna") });
    expect(input).toHaveFocus();
    expect(input).toHaveValue("2");
    await user.keyboard("80");
    expect(input).toHaveValue("280");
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
    const { store } = programRows([anna, bernd]);
    const { user, reload } = renderGrid();
    await openCell(user, "18er R1", "Berger, Anna");
    await user.keyboard("4");
    const input = await openCell(user, "Gesamt R1", "Berger, Anna");
    reload([store("p-anna", { score_round1: 310 }), bernd]);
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
    [
      "Enter, then Tab and a number",
      ["20er R1", first],
      [["7{Enter}", ["button", "20er R1", first]], ["{Tab}", ["textbox", "18er R1", first]], ["3{Enter}", ["button", "18er R1", first]]],
      { "p-bernd": { count20sR1: 7, count18sR1: 3 } },
    ],
    [
      "Escape, then Shift+Tab and a number",
      ["18er R1", first],
      [["5{Escape}", ["button", "18er R1", first]], [shiftTab, ["textbox", "20er R1", first]], ["2{Escape}", ["button", "20er R1", first]]],
      { "p-bernd": { count18sR1: 5, count20sR1: 2 } },
    ],
    [
      "Enter, then digits on the cell's button",
      ["Gesamt R1", first],
      [["280{Enter}", ["button", "Gesamt R1", first]], ["2", ["textbox", "Gesamt R1", first]], ["75{Tab}", ["textbox", "20er R2", first]]],
      { "p-bernd": { scoreRound1: 275 } },
    ],
    [
      "Enter, then F2, Backspace and Tab on the buttons",
      ["20er R2", first],
      [["4{Enter}", ["button", "20er R2", first]], ["{F2}", ["textbox", "20er R2", first]], ["9{Enter}{Backspace}", ["textbox", "20er R2", first]], ["1{Tab}", ["textbox", "18er R2", first]]],
      { "p-bernd": { count20sR2: 1 } },
    ],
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
      [[`6${shiftTab}`, ["button", "20er R1", first]], ["{Tab}", ["textbox", "18er R1", first]]],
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
  // Rows not stored are kept for the tournament's next visit: each test has a tournament of its own.
  let visits = 0;
  beforeEach(() => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    vi.mocked(toast.error).mockClear();
    vi.mocked(toast.warning).mockClear();
    resetTournamentStore();
    useTournamentStore.setState({ activeTournament: tournament({ id: `t-visit-${++visits}` }) });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  async function openPage() {
    const user = userEvent.setup({ delay: null, advanceTimers: vi.advanceTimersByTime });
    const view = render(<ScoringPage />);
    await passTime(2000);
    const open = async (label: string) => {
      await user.click(await screen.findByRole("button", { name: label }));
      return screen.getByRole("textbox", { name: label });
    };
    return { user, open, unmount: view.unmount };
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

  const scoresOf = (row: Participant) => Object.fromEntries(Object.keys(scoreArguments).map((field) => [field, row[field as ScoreKey]]));
  const rowOf = (name: string) => screen.getByRole("row", { name: new RegExp(name) });
  const cellButton = (label: string) => screen.getByRole("button", { name: label });

  test("a check-in and other fields stored elsewhere since the read let the save go through, and stay stored", async () => {
    const { stored, store } = programRows([anna, bernd]);
    const { user, open } = await openPage();
    store("p-anna", { checked_in: true, club: "SV Neu", count_18s_r2: 4 });
    await open("20er R1 – Berger, Anna");
    await user.keyboard("5{Enter}");
    await passTime(600);
    expect(stored.get("p-anna")).toMatchObject({ checked_in: true, club: "SV Neu", count_20s_r1: 5, count_18s_r2: 4, score_round1: 300 });
    expect(toast.error).not.toHaveBeenCalled();
    expect(screen.getByText("Gespeichert")).toBeInTheDocument();
    expect(cellButton("18er R2 – Berger, Anna")).toHaveTextContent(/^4$/);
    expect(listReads()).toBe(1);
  });

  test("the same field stored elsewhere: the typed value stays, marked, beside the stored one until the organiser keeps the one or the other", async () => {
    const { stored, store } = programRows([anna, bernd]);
    const { user, open } = await openPage();
    store("p-anna", { score_round1: 250, count_20s_r2: 3 });
    await open("Gesamt R1 – Berger, Anna");
    await user.keyboard("280{Enter}");
    await passTime(600);
    expect(toast.error).toHaveBeenCalledWith(expect.stringMatching(/^Nicht gespeichert: Berger, Anna wurde inzwischen anderswo geändert\./));
    const typed = cellButton("Gesamt R1 – Berger, Anna");
    expect(typed).toHaveTextContent(/^280250$/);
    expect(typed).toHaveAccessibleDescription("280 nicht gespeichert, gespeichert: 250");
    expect(cellButton("20er R2 – Berger, Anna")).toHaveAccessibleDescription("3");
    expect(rowOf("Berger, Anna")).toHaveAttribute("data-unstored", "conflict");
    expect(rowOf("Berger, Anna")).toHaveTextContent("Anderswo geändert");
    // Nothing goes by itself, however long the row waits.
    await passTime(5000);
    expect(callsOf("update_score")).toHaveLength(1);
    expect(stored.get("p-anna")!.score_round1).toBe(250);

    await user.click(screen.getByRole("button", { name: "Meine Werte speichern" }));
    await passTime(100);
    expect(stored.get("p-anna")).toMatchObject({ score_round1: 280, count_20s_r2: 3 });
    expect(rowOf("Berger, Anna")).not.toHaveAttribute("data-unstored");
    expect(cellButton("Gesamt R1 – Berger, Anna")).toHaveAccessibleDescription("280");

    store("p-anna", { score_round1: 300 });
    await open("Gesamt R1 – Berger, Anna");
    await user.keyboard("290{Enter}");
    await passTime(600);
    expect(cellButton("Gesamt R1 – Berger, Anna")).toHaveTextContent(/^290300$/);
    await user.click(screen.getByRole("button", { name: "Gespeicherte Werte übernehmen" }));
    expect(cellButton("Gesamt R1 – Berger, Anna")).toHaveTextContent(/^300$/);
    expect(rowOf("Berger, Anna")).not.toHaveAttribute("data-unstored");
    await passTime(1000);
    expect(callsOf("update_score")).toHaveLength(3);
    expect(scoresOf(stored.get("p-anna")!)).toMatchObject({ score_round1: 300, count_20s_r2: 3 });
  });

  test("typing again into a value stored elsewhere keeps what is typed now", async () => {
    const { stored, store } = programRows([anna, bernd]);
    const { user, open } = await openPage();
    store("p-anna", { count_18s_r1: 9 });
    await open("18er R1 – Berger, Anna");
    await user.keyboard("4{Enter}");
    await passTime(600);
    expect(rowOf("Berger, Anna")).toHaveAttribute("data-unstored", "conflict");
    await user.keyboard("6");
    await passTime(600);
    expect(stored.get("p-anna")!.count_18s_r1).toBe(6);
    expect(rowOf("Berger, Anna")).not.toHaveAttribute("data-unstored");
  });

  test("a failed save keeps the row marked with its reason until a save goes through; typing in the row or asking tries again", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { stored, failSaves } = programRows([anna, bernd]);
    const { user, open } = await openPage();
    failSaves("attempt to write a readonly database");
    await open("20er R1 – Berger, Anna");
    await user.keyboard("7{Tab}5{Enter}");
    await passTime(600);
    expect(toast.error).toHaveBeenCalledWith("Speichern fehlgeschlagen");
    await passTime(5000);
    const row = rowOf("Berger, Anna");
    expect(row).toHaveAttribute("data-unstored", "failed");
    expect(row).toHaveTextContent("Nicht gespeichert");
    expect(screen.getByText(/^Nicht gespeichert: Der Ordner ist schreibgeschützt/)).toBeInTheDocument();
    expect(cellButton("20er R1 – Berger, Anna")).toHaveAccessibleDescription("7 nicht gespeichert");
    expect(cellButton("Gesamt R1 – Berger, Anna")).toHaveAccessibleDescription("300");

    await open("Gesamt R2 – Berger, Anna");
    await user.keyboard("9{Enter}");
    await passTime(600);
    expect(callsOf("update_score")).toHaveLength(2);
    expect(rowOf("Berger, Anna")).toHaveAttribute("data-unstored", "failed");

    failSaves(null);
    await user.click(screen.getByRole("button", { name: "Erneut speichern" }));
    await passTime(100);
    expect(scoresOf(stored.get("p-anna")!)).toEqual({ count_20s_r1: 7, count_18s_r1: 5, score_round1: 300, count_20s_r2: 0, count_18s_r2: 0, score_round2: 9 });
    expect(rowOf("Berger, Anna")).not.toHaveAttribute("data-unstored");
    expect(screen.getByText("Gespeichert")).toBeInTheDocument();
    logged.mockRestore();
  });

  test("leaving the page with rows not stored says so, and the page shows them again, marked, and tries again", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { stored, failSaves } = programRows([anna, bernd]);
    const { user, open, unmount } = await openPage();
    failSaves("database is locked");
    await open("20er R2 – Adler, Bernd");
    await user.keyboard("8{Enter}");
    await passTime(600);
    unmount();
    expect(toast.warning).toHaveBeenCalledWith(
      "Punkte nicht gespeichert: Adler, Bernd. Sie bleiben auf der Punkteseite markiert, bis sie gespeichert sind.",
      expect.anything(),
    );

    await openPage();
    expect(cellButton("20er R2 – Adler, Bernd")).toHaveTextContent(/^8$/);
    expect(rowOf("Adler, Bernd")).toHaveAttribute("data-unstored", "failed");
    failSaves(null);
    await open("18er R2 – Adler, Bernd");
    await user.keyboard("2{Enter}");
    await passTime(600);
    expect(stored.get("p-bernd")).toMatchObject({ count_20s_r2: 8, count_18s_r2: 2 });
    expect(rowOf("Adler, Bernd")).not.toHaveAttribute("data-unstored");
    logged.mockRestore();
  });
});
