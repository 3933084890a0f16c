import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, test, vi } from "vitest";
import type { ClassRecord, Country } from "@/api/types";
import { ClassificationManager } from "@/components/classification/classification-manager";
import { answerCommands, callsOf } from "./tournaments-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));

function country(overrides: Partial<Country> = {}): Country {
  return {
    id: "c-1",
    tournament_id: "t-1",
    name: "Austria",
    abbreviation: "AUT",
    flag_code: "at",
    created_at: "2026-01-01 10:00:00",
    updated_at: "2026-01-01 10:00:00",
    ...overrides,
  };
}

function bowClass(overrides: Partial<ClassRecord> = {}): ClassRecord {
  return {
    id: "b-1",
    tournament_id: "t-1",
    name: "Recurve",
    sort_order: 7,
    created_at: "2026-01-01 10:00:00",
    updated_at: "2026-01-01 10:00:00",
    ...overrides,
  };
}

beforeEach(() => {
  answerCommands({
    get_countries: () => [],
    create_country: () => country(),
    get_bow_classes: () => [bowClass()],
    update_bow_class: () => bowClass(),
    create_bow_class: () => bowClass(),
  });
});

async function addCountry(name: string, abbreviation: string) {
  const user = userEvent.setup({ delay: null });
  render(<ClassificationManager type="countries" tournamentId="t-1" />);
  await user.click(await screen.findByRole("button", { name: "Hinzufügen" }));
  if (name) await user.type(screen.getByPlaceholderText("Name"), name);
  if (abbreviation) await user.type(screen.getByPlaceholderText("Abkürzung"), abbreviation);
  await user.type(screen.getByPlaceholderText("Name"), "{Enter}");
}

describe("adding a country", () => {
  test.each([
    { name: "Austria", abbreviation: "", sent: "AUS" },
    { name: "Austria", abbreviation: "at", sent: "at" },
    { name: "Li", abbreviation: "", sent: "LI" },
    { name: "  Öst", abbreviation: "", sent: "  Ö" },
  ])("$name with abbreviation $abbreviation sends $sent", async ({ name, abbreviation, sent }) => {
    await addCountry(name, abbreviation);
    await waitFor(() => expect(callsOf("create_country")).toHaveLength(1));
    // No flag chosen: the key is left out so the program stores none.
    expect(callsOf("create_country")[0]).toEqual({ tournamentId: "t-1", data: { name, abbreviation: sent } });
  });

  test("a flag chosen in the picker is sent with the country", async () => {
    const user = userEvent.setup({ delay: null });
    render(<ClassificationManager type="countries" tournamentId="t-1" />);
    await user.click(await screen.findByRole("button", { name: "Hinzufügen" }));
    await user.click(screen.getByText("🏳"));
    await user.type(screen.getByPlaceholderText("Filter..."), "gb-");
    expect(screen.getAllByRole("button", { name: /^GB-/ })).toHaveLength(4);
    await user.click(screen.getByRole("button", { name: "GB-WLS" }));
    await user.type(screen.getByPlaceholderText("Name"), "Wales{Enter}");
    await waitFor(() => expect(callsOf("create_country")).toHaveLength(1));
    expect(callsOf("create_country")[0]).toEqual({
      tournamentId: "t-1",
      data: { name: "Wales", abbreviation: "WAL", flag_code: "gb-wls" },
    });
  });

  test("a name of blanks is not sent", async () => {
    await addCountry("   ", "");
    expect(callsOf("create_country")).toHaveLength(0);
  });
});

test("renaming a class sends the sort order it was listed with", async () => {
  const user = userEvent.setup({ delay: null });
  render(<ClassificationManager type="bowClasses" tournamentId="t-1" />);
  await user.click(await screen.findByRole("button", { name: "Bearbeiten" }));
  const input = screen.getByRole("textbox", { name: "Name" });
  await user.clear(input);
  await user.type(input, "Blank{Enter}");
  await waitFor(() => expect(callsOf("update_bow_class")).toHaveLength(1));
  expect(callsOf("update_bow_class")[0]).toEqual({ id: "b-1", data: { name: "Blank", sort_order: 7 } });
});

describe("Enter pressed again while a row's save is on its way sends it once", () => {
  test.each([
    { row: "the add row", command: "create_bow_class", open: "Hinzufügen", field: () => screen.getByPlaceholderText("Name") },
    { row: "an edited row", command: "update_bow_class", open: "Bearbeiten", field: () => screen.getByRole("textbox", { name: "Name" }) },
  ])("$row", async ({ command, open, field }) => {
    let answer: () => void = () => {};
    answerCommands({
      get_bow_classes: () => [bowClass()],
      [command]: () => new Promise((resolve) => (answer = () => resolve(bowClass()))),
    });
    const user = userEvent.setup({ delay: null });
    render(<ClassificationManager type="bowClasses" tournamentId="t-1" />);
    await user.click(await screen.findByRole("button", { name: open }));
    await user.type(field(), "Langbogen{Enter}{Enter}");
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    expect(callsOf(command)).toHaveLength(1);
    await act(async () => answer());
    await waitFor(() => expect(callsOf("get_bow_classes")).toHaveLength(2));
    expect(callsOf(command)).toHaveLength(1);
  });
});

test("an answer for a tournament no longer shown is ignored", async () => {
  let answerFirst: (countries: Country[]) => void = () => {};
  answerCommands({
    get_countries: ({ tournamentId }) =>
      tournamentId === "t-old"
        ? new Promise<Country[]>((resolve) => (answerFirst = resolve))
        : [country({ id: "c-new", name: "Norway", abbreviation: "NOR", flag_code: null })],
  });
  const { rerender } = render(<ClassificationManager type="countries" tournamentId="t-old" />);
  rerender(<ClassificationManager type="countries" tournamentId="t-new" />);
  expect(await screen.findByText("Norway")).toBeInTheDocument();

  await act(async () => answerFirst([country({ name: "Old country" })]));
  expect(screen.queryByText("Old country")).toBeNull();
  expect(screen.getByText("Norway")).toBeInTheDocument();
});

test("with no entries one cell across all columns says so", async () => {
  render(<ClassificationManager type="countries" tournamentId="t-1" />);
  const cell = await screen.findByText("Keine Daten vorhanden");
  expect(cell).toHaveAttribute("colspan", "4");
});

test("a country without a loadable flag shows no image", async () => {
  answerCommands({ get_countries: () => [country({ flag_code: "xx-import" })] });
  render(<ClassificationManager type="countries" tournamentId="t-1" />);
  fireEvent.error(await screen.findByAltText("xx-import"));
  expect(screen.queryByAltText("xx-import")).toBeNull();
  expect(screen.getByText("Austria")).toBeInTheDocument();
});

describe("what was typed in an edited row", () => {
  const twoClasses = () =>
    answerCommands({
      get_bow_classes: () => [bowClass(), bowClass({ id: "b-2", name: "Compound", sort_order: 8 })],
      update_bow_class: () => bowClass(),
    });

  test("Escape drops it and shows the stored name again", async () => {
    const user = userEvent.setup({ delay: null });
    render(<ClassificationManager type="bowClasses" tournamentId="t-1" />);
    await user.click(await screen.findByRole("button", { name: "Bearbeiten" }));
    await user.type(screen.getByRole("textbox", { name: "Name" }), " neu{Escape}");
    expect(screen.queryByRole("textbox", { name: "Name" })).toBeNull();
    expect(screen.getByText("Recurve")).toBeInTheDocument();
    expect(callsOf("update_bow_class")).toHaveLength(0);
  });

  test.each([
    { draft: "a changed name is saved, then", typed: " neu", sent: [{ id: "b-1", data: { name: "Recurve neu", sort_order: 7 } }], movesOn: true },
    { draft: "nothing changed: nothing is sent and", typed: "", sent: [], movesOn: true },
    { draft: "a blank name cannot be saved, so nothing", typed: "{Control>}a{/Control}{Backspace} ", sent: [], movesOn: false },
  ])("editing another entry: $draft the editing moves on: $movesOn", async ({ typed, sent, movesOn }) => {
    twoClasses();
    const user = userEvent.setup({ delay: null });
    render(<ClassificationManager type="bowClasses" tournamentId="t-1" />);
    await user.click((await screen.findAllByRole("button", { name: "Bearbeiten" }))[0]);
    if (typed) await user.type(screen.getByRole("textbox", { name: "Name" }), typed);
    await user.click(screen.getByRole("button", { name: "Bearbeiten" }));
    const expected = movesOn ? "Compound" : " ";
    await waitFor(() => expect(screen.getByRole("textbox", { name: "Name" })).toHaveValue(expected));
    expect(callsOf("update_bow_class")).toEqual(sent);
  });
});
