import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createMemoryRouter, RouterProvider } from "react-router";
import { toast } from "sonner";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { Participant } from "@/api/types";
import { exportFileName, participantExportRows } from "@/pages/participants/export-participants";
import { filterCounts } from "@/pages/participants/participant-filters";
import { ParticipantsPage } from "@/pages/participants/participants-page";
import { i18n } from "@/shell/i18n";
import { noteParticipantSaved } from "@/shell/stores/participant-edits";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { scrollTo, stubLayout } from "./layout-stub";
import { answerCommands, callsOf, participant, resetTournamentStore, tournament } from "./participant-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }));
vi.mock("@/shell/participant-list/read-participant-list", () => import("./participant-list-stub"));

const people: Participant[] = [
  participant({ id: "a", first_name: "Anna", last_name: "Berger", is_paid: true, is_guest: true, score_total: 0, gender: "unknown" }),
  participant({ id: "b", first_name: "Ben", last_name: "Huber", is_guest: true, score_total: 57, gender: "male", country_abbreviation: "AT", country_flag_code: null }),
  participant({ id: "c", first_name: "Cora", last_name: "Zeller", is_guest: true, is_paid: true, is_active: false }),
];

function renderPage(address: string) {
  const router = createMemoryRouter([{ path: "/participants", element: <ParticipantsPage /> }], { initialEntries: [address] });
  render(<RouterProvider router={router} />);
  return { router, user: userEvent.setup({ delay: null }) };
}

const filterButton = (name: RegExp) => screen.getByRole("button", { name });
const bodyRows = () => screen.getAllByRole("row").slice(1);

beforeEach(() => {
  resetTournamentStore();
  useTournamentStore.setState({ activeTournament: tournament({ is_active: true }) });
  vi.mocked(toast.success).mockClear();
  vi.mocked(toast.error).mockClear();
});
afterEach(() => vi.restoreAllMocks());

describe("filters and the address", () => {
  test("filter=paid shows only the paid with that button chosen; counts cover everyone", async () => {
    answerCommands({ get_participants: () => people });
    renderPage("/participants?filter=paid");
    await waitFor(() => expect(bodyRows()).toHaveLength(2));
    expect(filterButton(/^Bezahlt/)).toHaveAttribute("aria-pressed", "true");
    expect(filterButton(/^Alle/)).toHaveTextContent("Alle3");
    expect(filterButton(/^Unbezahlt/)).toHaveTextContent("1");
    expect(screen.getByText("2 von 2 Einträge")).toBeInTheDocument();
  });

  test("an unknown filter shows everyone; choosing one replaces the query, all removes it, and a link to the page without one shows everyone", async () => {
    answerCommands({ get_participants: () => people });
    const { router, user } = renderPage("/participants?filter=total");
    await waitFor(() => expect(bodyRows()).toHaveLength(3));
    expect(filterButton(/^Alle/)).toHaveAttribute("aria-pressed", "true");
    expect(router.state.location.search).toBe("?filter=total");

    await user.click(filterButton(/^Unbezahlt/));
    expect(router.state.location.search).toBe("?filter=unpaid");
    expect(router.state.historyAction).toBe("REPLACE");
    expect(bodyRows()).toHaveLength(1);

    await user.click(filterButton(/^Gäste/));
    expect(screen.getByText("3 von 3 Einträge")).toBeInTheDocument();
    await user.click(filterButton(/^Alle/));
    expect(router.state.location.search).toBe("");

    // The sidebar's link to the page it shows leaves the address without a filter.
    await user.click(filterButton(/^Unbezahlt/));
    await act(() => router.navigate("/participants"));
    expect(filterButton(/^Alle/)).toHaveAttribute("aria-pressed", "true");
    expect(bodyRows()).toHaveLength(3);
  });
});

test("cells show '-' for an unknown gender, a zero score and a missing country; sorting by score flips", async () => {
  answerCommands({ get_participants: () => people });
  const { user } = renderPage("/participants");
  await waitFor(() => expect(bodyRows()).toHaveLength(3));
  const anna = within(bodyRows()[0]).getAllByRole("cell");
  expect(anna.slice(0, 4).map((cell) => cell.textContent)).toEqual(["Berger, Anna", "-", "BSV Waldhausen", "-"]);
  expect(anna[6]).toHaveTextContent(/^-$/);
  expect(within(bodyRows()[1]).getAllByRole("cell")[3]).toHaveTextContent(/^AT$/);

  await user.click(screen.getByRole("button", { name: "Punkte" }));
  expect(within(bodyRows()[2]).getAllByRole("cell")[0]).toHaveTextContent("Huber, Ben");
  await user.click(screen.getByRole("button", { name: "Punkte" }));
  expect(within(bodyRows()[0]).getAllByRole("cell")[0]).toHaveTextContent("Huber, Ben");
});

test("a long list draws only the rows in the window, and scrolling brings the others in", async () => {
  stubLayout({ boxHeight: 800, rowHeight: 50 });
  const crowd = Array.from({ length: 2500 }, (_, index) =>
    participant({ id: `p-${index}`, last_name: `Name${String(index).padStart(4, "0")}` }),
  );
  answerCommands({ get_participants: () => crowd, check_in_participant: () => null });
  const { user } = renderPage("/participants");
  await screen.findByText("2500 von 2500 Einträge");
  expect(bodyRows().length).toBeLessThan(40);
  expect(screen.queryByText("Name1230, Anna")).not.toBeInTheDocument();

  act(() => scrollTo(1200 * 50));
  const row = screen.getByText("Name1230, Anna").closest("tr")!;
  expect(bodyRows().length).toBeLessThan(40);
  // The one shared menu acts on the row it was opened from.
  await user.click(within(row).getByRole("button", { name: "Aktionen" }));
  await user.click(await screen.findByRole("menuitem", { name: "Einchecken" }));
  await waitFor(() => expect(callsOf("check_in_participant")).toEqual([{ id: "p-1230" }]));
});

test("checking in from the row menu raises the count at once, without a reload", async () => {
  answerCommands({ get_participants: () => people, check_in_participant: () => null });
  const { user } = renderPage("/participants");
  await waitFor(() => expect(bodyRows()).toHaveLength(3));
  expect(filterButton(/^Eingecheckt/)).toHaveTextContent("0");
  await user.click(within(bodyRows()[0]).getByRole("button", { name: "Aktionen" }));
  await user.click(await screen.findByRole("menuitem", { name: "Einchecken" }));
  await waitFor(() => expect(filterButton(/^Eingecheckt/)).toHaveTextContent("1"));
  expect(callsOf("check_in_participant")).toEqual([{ id: "a" }]);
  expect(callsOf("get_participants")).toHaveLength(1);
  expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
});

test("deleting asks first, names the participant, then reloads", async () => {
  answerCommands({ get_participants: () => people, delete_participant: () => null });
  const { user } = renderPage("/participants");
  await waitFor(() => expect(bodyRows()).toHaveLength(3));
  await user.click(within(bodyRows()[1]).getByRole("button", { name: "Aktionen" }));
  await user.click(await screen.findByRole("menuitem", { name: "Löschen" }));
  expect(await screen.findByText("Möchten Sie Ben Huber wirklich löschen?")).toBeInTheDocument();
  await user.click(screen.getByRole("button", { name: "Bestätigen" }));
  await waitFor(() => expect(callsOf("get_participants")).toHaveLength(2));
  expect(callsOf("delete_participant")).toEqual([{ id: "b" }]);
  expect(toast.success).toHaveBeenCalledWith("Teilnehmer gelöscht");
});

test("while the list is read the table says so, not that there is nobody; the page reads once", async () => {
  let answer!: (list: Participant[]) => void;
  answerCommands({ get_participants: () => new Promise<Participant[]>((resolve) => (answer = resolve)) });
  renderPage("/participants");
  expect(screen.getByText("Laden...")).toBeInTheDocument();
  expect(screen.queryByText("Keine Teilnehmer vorhanden")).not.toBeInTheDocument();
  act(() => answer(people));
  expect(await screen.findByText("3 von 3 Einträge")).toBeInTheDocument();
  expect(callsOf("get_participants")).toEqual([{ tournamentId: "t-1" }]);
});

test("a save in the header search's dialog reloads the table", async () => {
  answerCommands({ get_participants: () => people });
  renderPage("/participants");
  await waitFor(() => expect(bodyRows()).toHaveLength(3));
  answerCommands({ get_participants: () => [{ ...people[0], first_name: "Anja" }] });
  act(() => noteParticipantSaved());
  expect(await screen.findByText("Berger, Anja")).toBeInTheDocument();
  expect(bodyRows()).toHaveLength(1);
});

test("without an active tournament nothing is loaded", () => {
  resetTournamentStore();
  answerCommands({});
  renderPage("/participants");
  expect(screen.getByText("Kein aktives Turnier")).toBeInTheDocument();
  expect(callsOf("get_participants")).toEqual([]);
});

describe("export", () => {
  test("English headers, the stored gender and yes/no texts, one row per participant", async () => {
    await i18n.changeLanguage("en");
    try {
      const rows = participantExportRows([people[0]], i18n.t);
      expect(rows[0]).toEqual([
        "First Name", "Last Name", "Club", "Gender", "Country", "Bow Class", "Age Class", "Group",
        "20s R1", "18s R1", "20s R2", "18s R2", "Total", "License", "Guest", "Paid", "Active", "Check In",
      ]);
      expect(rows[1]).toEqual(["Anna", "Berger", "BSV Waldhausen", "unknown", "", "", "", "", 0, 0, 0, 0, 0, "No", "Yes", "Yes", "Yes", "No"]);
    } finally {
      await i18n.changeLanguage("de");
    }
  });

  test("the file name joins tournament, title and date, with unsafe characters replaced", () => {
    expect(exportFileName("Frühjahrsturnier", "Teilnehmerverwaltung", "2026-04-18")).toBe(
      "Frühjahrsturnier_Teilnehmerverwaltung_2026-04-18.xlsx",
    );
    expect(exportFileName("Cup 1/2: A", "T", "2026-04-18")).toBe("Cup 1_2_ A_T_2026-04-18.xlsx");
  });

  test("writes every participant whatever the filter, to the chosen path", async () => {
    answerCommands({
      get_participants: () => people,
      get_exe_dir: () => "/opt/velmora",
      "plugin:dialog|save": () => "/tmp/liste.xlsx",
      "plugin:fs|write_file": () => null,
    });
    const { user } = renderPage("/participants?filter=paid");
    await waitFor(() => expect(bodyRows()).toHaveLength(2));
    await user.click(screen.getByRole("button", { name: "Excel-Export" }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Export erfolgreich"));
    const [dialog] = callsOf("plugin:dialog|save") as { options: { defaultPath: string; filters: unknown } }[];
    expect(dialog.options.defaultPath).toMatch(/^\/opt\/velmora\/Frühjahrsturnier_Teilnehmerverwaltung_\d{4}-\d\d-\d\d\.xlsx$/);
    expect(dialog.options.filters).toEqual([{ name: "Excel", extensions: ["xlsx"] }]);
    const { read, utils } = await import("@e965/xlsx");
    const [write] = callsOf("plugin:fs|write_file") as { path: string; data: string }[];
    const workbook = read(write.data, { type: "base64" });
    expect(workbook.SheetNames).toEqual(["Teilnehmerverwaltung"]);
    expect(utils.sheet_to_json(workbook.Sheets.Teilnehmerverwaltung, { header: 1 })).toHaveLength(4);
  });
});

test("filter counts: active plus inactive and paid plus unpaid make all", () => {
  const counts = filterCounts(people);
  expect(counts.active + counts.inactive).toBe(counts.all);
  expect(counts.paid + counts.unpaid).toBe(counts.all);
});
