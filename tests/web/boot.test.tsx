import { render, screen, within } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { Tournament } from "@/api/types";
import { AppRoot } from "@/frame/app-root";
import { i18n } from "@/shell/i18n";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { useUiStore } from "@/shell/stores/ui-store";

// Every command goes through this one door; each test sets what it answers.
type Answer = { value: unknown } | { error: unknown };
const answers = new Map<string, Answer>();
const calls: string[] = [];

vi.mock("@/api/ipc", () => ({
  hasIpcBridge: () => true,
  invokeCommand: async (name: string) => {
    calls.push(name);
    const answer = answers.get(name);
    if (!answer) throw `Command ${name} not found`;
    if ("error" in answer) throw answer.error;
    return answer.value;
  },
}));

vi.mock("@/pages/wizard/setup-wizard", () => ({
  SetupWizard: ({ onComplete }: { onComplete?: () => void }) => (
    <button type="button" onClick={onComplete}>
      wizard
    </button>
  ),
}));

const tournament: Tournament = {
  id: "t1",
  name: "Waldturnier 2026",
  location: "Forst",
  date: "2026-05-01",
  description: null,
  organizer: "BSV",
  tournament_director: "A",
  referee: "B",
  logo_path: null,
  currency: "EUR",
  is_active: true,
  created_at: "2026-01-01 10:00:00",
  updated_at: "2026-01-01 10:00:00",
};

function answer(commands: Record<string, Answer>) {
  for (const [name, value] of Object.entries(commands)) answers.set(name, value);
}

function boot(path = "/") {
  render(
    <MemoryRouter initialEntries={[path]}>
      <AppRoot />
    </MemoryRouter>,
  );
}

const bootCommands = ["init_database", "get_all_settings", "get_tournaments", "get_active_tournament"];

beforeEach(() => {
  answers.clear();
  calls.length = 0;
  answer({
    init_database: { value: null },
    get_all_settings: { value: { theme: "light", language: "de" } },
    get_tournaments: { value: [tournament] },
    get_active_tournament: { value: tournament },
    "plugin:app|version": { value: "1.0.7" },
  });
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});

afterEach(async () => {
  vi.restoreAllMocks();
  useTournamentStore.setState({ tournaments: [], activeTournament: null });
  useUiStore.setState({ theme: "light", sidebarCollapsed: false });
  document.documentElement.className = "";
  await i18n.changeLanguage("de");
});

describe("boot", () => {
  test("runs its commands in order and applies the stored theme and language", async () => {
    answer({ get_all_settings: { value: { theme: "dark", language: "en" } } });
    boot("/participants?filter=paid");
    expect(screen.getByText("Velmora ...")).toBeInTheDocument();
    const sidebar = await screen.findByRole("complementary");
    // The page shown after the boot loads its own data; the boot's calls come first.
    expect(calls.filter((name) => !name.startsWith("plugin:")).slice(0, bootCommands.length)).toEqual(bootCommands);
    expect(document.documentElement).toHaveClass("dark");
    expect(within(sidebar).getByRole("button", { name: "Participants" })).toHaveAttribute("aria-current", "page");
    expect(within(sidebar).getByRole("button", { name: "Dashboard" })).not.toHaveAttribute("aria-current");
    expect(within(sidebar).getByText("Waldturnier 2026")).toBeInTheDocument();
    expect(await within(sidebar).findByText("v1.0.7")).toBeInTheDocument();
    // The page is its own chunk; its first import in the test runner takes a while.
    const heading = await screen.findByRole("heading", { level: 1, name: "Participant Management" });
    expect(heading).toBeInTheDocument();
  });

  test("an empty tournament list hands over to the wizard without the layout", async () => {
    answer({ get_tournaments: { value: [] } });
    boot();
    const wizard = await screen.findByRole("button", { name: "wizard" });
    expect(calls).toEqual(bootCommands.slice(0, 3));
    expect(screen.queryByRole("complementary")).not.toBeInTheDocument();
    wizard.click();
    expect(await screen.findByRole("complementary")).toBeInTheDocument();
  });

  test.each([
    { failing: "init_database", error: "unable to open database file" },
    { failing: "get_tournaments", error: "no such table: tournaments" },
  ])("a failing $failing shows the error screen with its text", async ({ failing, error }) => {
    answer({ [failing]: { error } });
    boot();
    expect(await screen.findByText(error)).toBeInTheDocument();
    expect(screen.getByText("Velmora")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Neu laden" })).toBeInTheDocument();
    expect(console.error).toHaveBeenCalledWith("Failed to initialize:", error);
    expect(calls).not.toContain("get_active_tournament");
  });

  test("failing settings and a failing active tournament are logged and the boot goes on", async () => {
    answer({ get_all_settings: { error: "database is locked" }, get_active_tournament: { error: "poisoned lock" } });
    boot();
    const sidebar = await screen.findByRole("complementary");
    expect(console.error).toHaveBeenCalledWith("Failed to load settings:", "database is locked");
    expect(console.error).toHaveBeenCalledWith("Failed to load active tournament:", "poisoned lock");
    expect(document.documentElement.classList.length).toBe(0);
    expect(within(sidebar).getByRole("button", { name: "Dashboard" })).toHaveAttribute("aria-current", "page");
    expect(within(sidebar).queryByText("Aktives Turnier")).not.toBeInTheDocument();
  });

  test("unknown stored values are ignored", async () => {
    answer({ get_all_settings: { value: { theme: "sepia", language: "fr" } } });
    boot();
    await screen.findByRole("complementary");
    expect(document.documentElement.classList.length).toBe(0);
    expect(i18n.language).toBe("de");
  });
});
