import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "sonner";
import { beforeEach, describe, expect, test, vi } from "vitest";
import type { Participant } from "@/api/types";
import { ParticipantDialog, type ParticipantDialogProps } from "@/components/participant-dialog/participant-dialog";
import {
  checkInInstant,
  countryAbbreviation,
  currencySign,
} from "@/components/participant-dialog/participant-form-schema";
import { de } from "@/shell/i18n/de";
import { answerCommands, callsOf, classRecord, commandNames, country, participant, type CommandHandler } from "./participant-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));

const emptyLists: Record<string, CommandHandler> = {
  get_countries: () => [],
  get_bow_classes: () => [],
  get_age_classes: () => [],
  get_distinct_clubs: () => [],
};

function renderDialog(props: Partial<ParticipantDialogProps> = {}) {
  const onOpenChange = vi.fn();
  const onSuccess = vi.fn();
  const user = userEvent.setup({ delay: null });
  render(<ParticipantDialog open tournamentId="t-1" onOpenChange={onOpenChange} onSuccess={onSuccess} {...props} />);
  return { onOpenChange, onSuccess, user };
}

// The form ignores the pointer while it loads; the save button is enabled once it is done.
const loaded = () => waitFor(() => expect(screen.getByRole("button", { name: "Speichern" })).toBeEnabled());

async function typeNames(user: ReturnType<typeof userEvent.setup>, first: string, last: string) {
  await user.type(screen.getByLabelText("Vorname *"), first);
  await user.type(screen.getByLabelText("Nachname *"), last);
}

async function openChoice(user: ReturnType<typeof userEvent.setup>, label: string) {
  await user.click(screen.getByLabelText(label));
  return screen.findByPlaceholderText(label, { selector: "input" });
}

beforeEach(() => {
  vi.mocked(toast.error).mockClear();
  vi.mocked(toast.success).mockClear();
});

describe("pure helpers", () => {
  test.each([
    ["Italien", "IT"],
    ["a", "A"],
    ["österreich", "ÖS"],
  ])("a new country %s is abbreviated %s", (name, abbreviation) => {
    expect(countryAbbreviation(name)).toBe(abbreviation);
  });

  test.each([
    ["USD", "$"],
    ["EUR", "€"],
    ["CHF", "€"],
    ["usd", "€"],
  ])("currency %s shows %s", (code, sign) => {
    expect(currencySign(code)).toBe(sign);
  });

  test("the check-in stamp is read as UTC, not local time", () => {
    expect(checkInInstant("2026-04-18 09:15:00").toISOString()).toBe("2026-04-18T09:15:00.000Z");
  });
});

describe("a new participant", () => {
  test("is sent with the defaults and without the empty optional keys, then the dialog closes", async () => {
    answerCommands({ ...emptyLists, create_participant: () => participant() });
    const { onOpenChange, onSuccess, user } = renderDialog();
    await loaded();
    await typeNames(user, " ", "Berger");
    await user.click(screen.getByRole("button", { name: "Speichern" }));

    await waitFor(() => expect(onSuccess).toHaveBeenCalled());
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(callsOf("create_participant")).toEqual([
      {
        tournamentId: "t-1",
        data: {
          first_name: " ",
          last_name: "Berger",
          club: "",
          gender: "male",
          has_license: false,
          is_guest: false,
          is_active: true,
          is_paid: false,
          paid_amount: 0,
          count_20s_r1: 0,
          count_18s_r1: 0,
          count_20s_r2: 0,
          count_18s_r2: 0,
          score_total: 0,
        },
      },
    ]);
    expect(toast.success).toHaveBeenCalledWith("Teilnehmer erstellt");
  });

  test("an empty last name shows the required notice and sends nothing", async () => {
    answerCommands(emptyLists);
    const { user } = renderDialog();
    await loaded();
    await user.type(screen.getByLabelText("Vorname *"), "Anna");
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    expect(await screen.findByText("Pflichtfeld")).toBeInTheDocument();
    expect(commandNames()).not.toContain("create_participant");
  });

  test("a cleared amount is sent as 0", async () => {
    answerCommands({ ...emptyLists, create_participant: () => participant() });
    const { onSuccess, user } = renderDialog();
    await loaded();
    await typeNames(user, "A", "B");
    const amount = screen.getByLabelText("Betrag (€)");
    await user.clear(amount);
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    await waitFor(() => expect(onSuccess).toHaveBeenCalledTimes(1));
    expect(callsOf("create_participant")[0].data).toMatchObject({ paid_amount: 0 });
  });

  test("Save & New twice shares country, classes, gender and group, and offers the new club", async () => {
    let clubs: string[] = [];
    const created: Record<string, unknown>[] = [];
    answerCommands({
      ...emptyLists,
      get_countries: () => [country({ id: "c-at" })],
      get_bow_classes: () => [classRecord({ id: "b-1", name: "Recurve" })],
      get_distinct_clubs: () => clubs,
      create_participant: ({ data }) => {
        created.push(data as Record<string, unknown>);
        clubs = ["SV Nord"];
        return participant();
      },
    });
    const { onOpenChange, onSuccess, user } = renderDialog();
    await loaded();
    await typeNames(user, "Anna", "Berger");
    await user.type(screen.getByLabelText("Gruppe"), "A");
    await user.type(await openChoice(user, "Land"), "Öst{Enter}");
    await user.type(await openChoice(user, "Bogenklasse"), "Rec{Enter}");
    await user.type(await openChoice(user, "Verein"), "SV Nord{Enter}");
    await user.click(screen.getByRole("button", { name: "Speichern & Neu" }));
    await waitFor(() => expect(onSuccess).toHaveBeenCalledTimes(1));

    expect(screen.getByLabelText("Vorname *")).toHaveValue("");
    await waitFor(() => expect(callsOf("get_distinct_clubs")).toHaveLength(2));
    await typeNames(user, "Ben", "Huber");
    await openChoice(user, "Verein");
    expect(await screen.findByRole("option", { name: "SV Nord" })).toBeInTheDocument();
    await user.click(screen.getByRole("option", { name: "SV Nord" }));
    await user.click(screen.getByRole("button", { name: "Speichern & Neu" }));
    await waitFor(() => expect(onSuccess).toHaveBeenCalledTimes(2));

    expect(onOpenChange).not.toHaveBeenCalled();
    const shared = { country_id: "c-at", bow_class_id: "b-1", gender: "male", group_name: "A", club: "SV Nord" };
    expect(created).toEqual([
      expect.objectContaining({ first_name: "Anna", ...shared }),
      expect.objectContaining({ first_name: "Ben", ...shared }),
    ]);
    expect(created[1]).not.toHaveProperty("age_class_id");
  });

  test("Save & New starts the next participant on its first field, with no search text left in any list", async () => {
    answerCommands({
      ...emptyLists,
      get_countries: () => [country({ id: "c-at" })],
      get_bow_classes: () => [classRecord({ id: "b-1", name: "Recurve" })],
      get_age_classes: () => [classRecord({ id: "a-1", name: "Senioren" })],
      get_distinct_clubs: () => ["SV Tal", "SV Talheim"],
      create_participant: () => participant(),
    });
    const { onSuccess, user } = renderDialog();
    await loaded();
    await typeNames(user, "Anna", "Berger");
    const lists = ["Verein", "Land", "Bogenklasse", "Altersklasse"];
    // Each list left with Escape keeps what was typed into its search.
    for (const label of lists) {
      await user.type(await openChoice(user, label), "xy");
      await user.keyboard("{Escape}");
    }
    await user.click(screen.getByRole("button", { name: "Speichern & Neu" }));
    await waitFor(() => expect(onSuccess).toHaveBeenCalledTimes(1));
    expect(screen.getByRole("combobox", { name: "Geschlecht" })).toHaveFocus();
    for (const label of lists) {
      expect(await openChoice(user, label)).toHaveValue("");
      await user.keyboard("{Escape}");
    }
  });

  test("a failing create keeps the dialog open with its values", async () => {
    answerCommands({
      ...emptyLists,
      create_participant: () => {
        throw "CHECK constraint failed: participants";
      },
    });
    const { onOpenChange, user } = renderDialog();
    await loaded();
    await typeNames(user, "Anna", "Berger");
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("CHECK constraint failed: participants"));
    expect(onOpenChange).not.toHaveBeenCalled();
    expect(screen.getByLabelText("Vorname *")).toHaveValue("Anna");
  });
});

describe("keys typed while the dialog loads", () => {
  // The form holds the pointer off while it loads, not the keyboard: what is
  // typed then must not be replaced when the loaded values fill the form.
  test.each([
    {
      name: "a new participant, while the lists load",
      shown: undefined,
      held: "get_countries",
      sent: "create_participant",
      expected: { first_name: "Eva", last_name: "Kern", club: "" },
    },
    {
      name: "an edited participant, while the fresh record is read",
      shown: participant({ first_name: "Anna", last_name: "Alt" }),
      held: "get_participant",
      sent: "update_participant",
      expected: { first_name: "Eva", last_name: "Kern", club: "BSV Neu" },
    },
  ])("$name", async ({ shown, held, sent, expected }) => {
    let release: (() => void) | undefined;
    const fresh = participant({ first_name: "Anna", last_name: "Alt", club: "BSV Neu" });
    const handlers: Record<string, CommandHandler> = { ...emptyLists, get_participant: () => fresh, [sent]: () => fresh };
    const answer = handlers[held];
    // Only the first call waits; the save reads the record once more.
    handlers[held] = (args) =>
      release ? answer(args) : new Promise((resolve) => (release = () => resolve(answer(args))));
    answerCommands(handlers);
    const { onSuccess, user } = renderDialog({ participant: shown });
    await waitFor(() => expect(release).toBeDefined());
    for (const [label, text] of [["Vorname *", "Eva"], ["Nachname *", "Kern"]]) {
      screen.getByLabelText(label).focus();
      await user.keyboard("{Control>}a{/Control}" + text);
    }
    release!();
    await loaded();
    expect(screen.getByLabelText("Vorname *")).toHaveValue("Eva");
    expect(screen.getByLabelText("Nachname *")).toHaveValue("Kern");
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    await waitFor(() => expect(onSuccess).toHaveBeenCalled());
    expect(callsOf(sent)).toEqual([expect.objectContaining({ data: expect.objectContaining(expected) })]);
  });
});

describe("creating missing entries", () => {
  test("countries get two capitals, classes count up from the list's length", async () => {
    let classCount = 3;
    answerCommands({
      ...emptyLists,
      get_bow_classes: () => [1, 2, 3].map((n) => classRecord({ id: `b-${n}`, name: `Klasse ${n}` })),
      create_country: ({ data }) => country({ id: "c-new", ...(data as object) }),
      create_bow_class: ({ data }) => classRecord({ id: `b-${++classCount}`, ...(data as object) }),
    });
    const { user } = renderDialog();
    await loaded();
    await user.type(await openChoice(user, "Land"), "Italien{Enter}");
    await waitFor(() => expect(screen.getByLabelText("Land")).toHaveTextContent("Italien (IT)"));
    await user.type(await openChoice(user, "Bogenklasse"), "Langbogen{Enter}");
    await waitFor(() => expect(screen.getByLabelText("Bogenklasse")).toHaveTextContent("Langbogen"));
    await user.type(await openChoice(user, "Bogenklasse"), "Primitiv{Enter}");
    await waitFor(() => expect(screen.getByLabelText("Bogenklasse")).toHaveTextContent("Primitiv"));

    expect(callsOf("create_country")).toEqual([{ tournamentId: "t-1", data: { name: "Italien", abbreviation: "IT" } }]);
    expect(callsOf("create_bow_class").map(({ data }) => data)).toEqual([
      { name: "Langbogen", sort_order: 3 },
      { name: "Primitiv", sort_order: 4 },
    ]);
  });

  test("a rejected creation is shown and selects nothing", async () => {
    answerCommands({
      ...emptyLists,
      get_countries: () => [country()],
      create_country: () => {
        throw "UNIQUE constraint failed: countries.tournament_id, countries.name";
      },
    });
    const { user } = renderDialog();
    await loaded();
    // Enter would take the one matching option; the creation must be chosen.
    await user.type(await openChoice(user, "Land"), "Österreich");
    await user.click(screen.getByRole("option", { name: '"Österreich"' }));
    await waitFor(() =>
      expect(toast.error).toHaveBeenCalledWith("UNIQUE constraint failed: countries.tournament_id, countries.name"),
    );
    expect(screen.getByPlaceholderText("Land", { selector: "input" })).toHaveValue("Österreich");
    // The trigger, not the open list's search field of the same name.
    expect(document.getElementById("country_id")).toHaveTextContent(/^Land$/);
  });
});

describe("editing", () => {
  const stored = (overrides: Partial<Participant> = {}) =>
    participant({ gender: "unknown", score_total: 57, count_20s_r1: 2, ...overrides });

  test("fills from the fresh record and sends the stored total and gender back", async () => {
    answerCommands({
      ...emptyLists,
      get_participant: () => stored({ first_name: "Anna-Lena" }),
      update_participant: () => stored(),
    });
    const { onOpenChange, onSuccess, user } = renderDialog({ participant: stored() });
    await loaded();
    expect(screen.getByLabelText("Vorname *")).toHaveValue("Anna-Lena");
    expect(screen.getByLabelText("Total")).toHaveValue(57);
    await user.clear(screen.getByLabelText("20er R2"));
    await user.type(screen.getByLabelText("20er R2"), "4");
    await user.click(screen.getByRole("button", { name: "Speichern" }));

    await waitFor(() => expect(onSuccess).toHaveBeenCalled());
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(callsOf("update_participant")).toEqual([
      {
        id: "p-1",
        read: expect.objectContaining({ first_name: "Anna-Lena", count_20s_r2: 0 }),
        data: expect.objectContaining({
          first_name: "Anna-Lena",
          gender: "unknown",
          score_total: 57,
          count_20s_r1: 2,
          count_20s_r2: 4,
        }),
      },
    ]);
    expect(screen.queryByRole("button", { name: "Speichern & Neu" })).not.toBeInTheDocument();
  });

  // The program's guarded update: a field the form leaves as read keeps what is
  // stored, and a field it changes that was changed since to another value stops it.
  const sameValue = (left: unknown, right: unknown) => (left ?? "") === (right ?? "");
  function guardedRow(initial: Participant) {
    const program = { row: initial };
    const update = ({ data, read }: Record<string, unknown>) => {
      const given = data as Record<string, unknown>;
      const asRead = read as Record<string, unknown>;
      const row = program.row as unknown as Record<string, unknown>;
      const changes: Record<string, unknown> = {};
      for (const key of new Set([...Object.keys(given), ...Object.keys(asRead)])) {
        if (key === "score_total" || sameValue(given[key], asRead[key])) continue;
        if (!sameValue(row[key], asRead[key]) && !sameValue(row[key], given[key])) throw `Participant changed since it was read: ${program.row.id}`;
        changes[key] = given[key];
      }
      program.row = { ...program.row, ...changes };
      return program.row;
    };
    return { program, update };
  }

  // Another window stores changes while the dialog is open; so does a check-in from
  // the dialog itself: none of them stops the save, which keeps them all.
  test("a save over fields changed elsewhere in other fields goes through and keeps them", async () => {
    const { program, update } = guardedRow(stored({ count_18s_r1: 3 }));
    answerCommands({
      ...emptyLists,
      get_participant: () => program.row,
      check_in_participant: () => {
        program.row = { ...program.row, checked_in: true, checked_in_at: "2026-01-01 10:00:30" };
        return null;
      },
      update_participant: update,
    });
    const { onSuccess, onOpenChange, user } = renderDialog({ participant: stored() });
    await loaded();
    await user.click(screen.getByRole("switch"));
    await waitFor(() => expect(onSuccess).toHaveBeenCalledTimes(1));
    program.row = { ...program.row, count_20s_r1: 9, club: "SV Neu" };
    await user.clear(screen.getByLabelText("18er R1"));
    await user.type(screen.getByLabelText("18er R1"), "7");
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    expect(program.row).toMatchObject({ count_20s_r1: 9, count_18s_r1: 7, club: "SV Neu", checked_in: true });
    expect(toast.error).not.toHaveBeenCalled();
  });

  test.each([
    ["saving again keeps what is typed", "Speichern", 7],
    ["taking the stored value puts it into the field", "18er R1: gespeicherten Wert 11 übernehmen", 11],
  ])("a field typed into and changed elsewhere too stops the save; it stands beside the stored value: %s", async (_, press, kept) => {
    const { program, update } = guardedRow(stored({ count_18s_r1: 3 }));
    answerCommands({ ...emptyLists, get_participant: () => program.row, update_participant: update });
    const { onOpenChange, user } = renderDialog({ participant: stored() });
    await loaded();
    program.row = { ...program.row, count_18s_r1: 11, club: "SV Neu" };
    await user.clear(screen.getByLabelText("18er R1"));
    await user.type(screen.getByLabelText("18er R1"), "7");
    await user.type(screen.getByLabelText("Vorname *"), "-Lena");
    await user.click(screen.getByRole("button", { name: "Speichern" }));

    await waitFor(() =>
      expect(toast.error).toHaveBeenCalledWith(expect.stringMatching(/^Nicht gespeichert: Dieser Teilnehmer wurde inzwischen anderswo geändert/)),
    );
    expect(program.row).toMatchObject({ count_18s_r1: 11, first_name: "Anna" });
    expect(onOpenChange).not.toHaveBeenCalled();
    const note = screen.getByRole("group", { name: "Inzwischen anderswo gespeichert:" });
    expect(note).toHaveTextContent("18er R1: 11");
    expect(note).not.toHaveTextContent("Verein");
    expect(screen.getByLabelText("18er R1")).toHaveValue(7);
    expect(screen.getByLabelText("Vorname *")).toHaveValue("Anna-Lena");

    if (press !== "Speichern") {
      await user.click(screen.getByRole("button", { name: press }));
      expect(screen.getByLabelText("18er R1")).toHaveValue(11);
      expect(screen.queryByRole("group", { name: "Inzwischen anderswo gespeichert:" })).not.toBeInTheDocument();
    }
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    expect(program.row).toMatchObject({ count_18s_r1: kept, first_name: "Anna-Lena", club: "SV Neu" });
  });

  // The field is a text in the interface's date form, so an empty one looks empty and not like today.
  test.each([
    ["2026-03-01", "", "01.03.2026", "2026-03-01"],
    [null, "5.3.2026", "", "2026-03-05"],
    [null, "2028-02-29", "", "2028-02-29"],
    ["2026-03-01", null, "01.03.2026", undefined],
  ])("a stored paid date %s, typed %s (null: cleared): shows %s and is sent as %s", async (storedDate, typed, shown, sent) => {
    answerCommands({ ...emptyLists, get_participant: () => stored({ paid_date: storedDate }), update_participant: () => stored() });
    const { onSuccess, user } = renderDialog({ participant: stored({ paid_date: storedDate }) });
    await loaded();
    const field = screen.getByLabelText("Bezahlt am");
    expect(field).toHaveValue(shown);
    expect(field).toHaveAttribute("placeholder", "TT.MM.JJJJ");
    if (typed === null) await user.clear(field);
    else if (typed !== "") await user.type(field, typed);
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    await waitFor(() => expect(onSuccess).toHaveBeenCalled());
    const [{ data }] = callsOf("update_participant") as { data: Record<string, unknown> }[];
    expect(data.paid_date).toBe(sent);
  });

  test.each(["30.02.2026", "2026-13-01", "01.03.26", "gestern"])("a paid date %s is refused with a notice", async (typed) => {
    answerCommands({ ...emptyLists, get_participant: () => stored() });
    const { user } = renderDialog({ participant: stored() });
    await loaded();
    await user.type(screen.getByLabelText("Bezahlt am"), typed);
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    expect(await screen.findByText("Kein gültiges Datum")).toBeInTheDocument();
    expect(commandNames()).not.toContain("update_participant");
  });

  test("the next participant opened shows none of the previous one's choices and keeps none on saving", async () => {
    const withClasses = stored({ id: "p-1", country_id: "c-1", age_class_id: "a-1", paid_date: "2026-03-01" });
    const without = stored({ id: "p-2", last_name: "Ohne" });
    answerCommands({
      ...emptyLists,
      get_countries: () => [country({ id: "c-1", name: "Österreich", abbreviation: "AT" })],
      get_age_classes: () => [classRecord({ id: "a-1", name: "Masters" })],
      get_participant: ({ id }) => (id === "p-1" ? withClasses : without),
      update_participant: () => without,
    });
    const onSuccess = vi.fn();
    const dialog = (open: boolean, shown: Participant) => (
      <ParticipantDialog open={open} participant={shown} tournamentId="t-1" onOpenChange={vi.fn()} onSuccess={onSuccess} />
    );
    const user = userEvent.setup({ delay: null });
    const { rerender } = render(dialog(true, withClasses));
    await loaded();
    expect(screen.getByLabelText("Altersklasse")).toHaveTextContent("Masters");
    rerender(dialog(false, withClasses));
    rerender(dialog(true, without));
    await waitFor(() => expect(screen.getByLabelText("Nachname *")).toHaveValue("Ohne"));
    await loaded();
    expect(screen.getByLabelText("Altersklasse")).toHaveTextContent("Altersklasse");
    expect(screen.getByLabelText("Land")).toHaveTextContent("Land");
    expect(screen.getByLabelText("Bezahlt am")).toHaveValue("");
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    await waitFor(() => expect(onSuccess).toHaveBeenCalled());
    const [{ data }] = callsOf("update_participant") as { data: Record<string, unknown> }[];
    expect(data).not.toHaveProperty("age_class_id");
    expect(data).not.toHaveProperty("country_id");
    expect(data).not.toHaveProperty("paid_date");
  });

  test("an empty stored gender must be chosen before saving", async () => {
    answerCommands({ ...emptyLists, get_participant: () => stored({ gender: "" }) });
    const { user } = renderDialog({ participant: stored({ gender: "" }) });
    await loaded();
    await user.click(screen.getByRole("button", { name: "Speichern" }));
    expect(await screen.findByText("Pflichtfeld")).toBeInTheDocument();
    expect(commandNames()).not.toContain("update_participant");
  });

  test("a failed re-read and failed list load still show the given record", async () => {
    answerCommands({
      ...emptyLists,
      get_countries: () => {
        throw "database is locked";
      },
      get_participant: () => {
        throw "Participant not found: p-1";
      },
    });
    renderDialog({ participant: stored() });
    await loaded();
    expect(screen.getByLabelText("Vorname *")).toHaveValue("Anna");
    expect(toast.error).toHaveBeenCalledExactlyOnceWith(de.failure.databaseLocked, { description: "database is locked" });
  });

  test("the check-in switch acts at once and shows the stored time", async () => {
    let checkedIn = false;
    answerCommands({
      ...emptyLists,
      get_participant: () =>
        stored({ checked_in: checkedIn, checked_in_at: checkedIn ? "2026-04-18 09:15:00" : null }),
      check_in_participant: () => {
        checkedIn = true;
        return null;
      },
    });
    const { onSuccess, onOpenChange, user } = renderDialog({ participant: stored() });
    await loaded();
    await user.click(screen.getByRole("switch"));
    await waitFor(() => expect(onSuccess).toHaveBeenCalled());
    const shown = new Date("2026-04-18T09:15:00Z").toLocaleTimeString();
    expect(screen.getByText(shown)).toBeInTheDocument();
    expect(screen.getByRole("switch")).toBeChecked();
    expect(toast.success).toHaveBeenCalledWith("Eingecheckt");
    expect(onOpenChange).not.toHaveBeenCalled();
  });
});
