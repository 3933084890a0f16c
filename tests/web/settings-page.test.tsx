import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter } from "react-router";
import { toast } from "sonner";
import { afterEach, beforeAll, beforeEach, describe, expect, test, vi } from "vitest";
import { useUpdateStore } from "@/components/update/update-store";
import { reloadInterface } from "@/pages/settings/reload-interface";
import { SettingsPage } from "@/pages/settings/settings-page";
import { i18n } from "@/shell/i18n";
import { de } from "@/shell/i18n/de";
import { en } from "@/shell/i18n/en";
import { useUiStore } from "@/shell/stores/ui-store";
import { callsOf, commandNames, type CommandHandler } from "./tournaments-fixture";
import { feedAnswers, release } from "./update-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("@/api/platform", async (importOriginal) => ({
  ...(await importOriginal<typeof import("@/api/platform")>()),
  links: (await import("./update-fixture")).makerLinks,
}));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn(), info: vi.fn() } }));
vi.mock("@/pages/settings/reload-interface", () => ({ reloadInterface: vi.fn() }));

const storedSettings = { language: "de", theme: "light", currency: "EUR" };

// A page on a program at version 1.0.7 whose feed offers nothing new.
function programAnswers(handlers: Record<string, CommandHandler> = {}) {
  return feedAnswers(404, "", {
    get_all_settings: () => storedSettings,
    get_exe_dir: () => "/opt/velmora",
    "plugin:fs|mkdir": () => null,
    set_setting: () => null,
    ...handlers,
  });
}

function renderPage() {
  const user = userEvent.setup({ delay: null });
  render(
    <MemoryRouter>
      <SettingsPage />
    </MemoryRouter>,
  );
  return user;
}

async function choose(user: ReturnType<typeof userEvent.setup>, select: string, option: string) {
  await user.click(screen.getByRole("combobox", { name: select }));
  await user.click(await screen.findByRole("option", { name: option }));
}

const openTab = (user: ReturnType<typeof userEvent.setup>, name: string) =>
  user.click(screen.getByRole("tab", { name }));

beforeAll(() => {
  // jsdom lacks what the select's pointer handling calls.
  Element.prototype.hasPointerCapture ??= () => false;
  Element.prototype.releasePointerCapture ??= () => undefined;
  Element.prototype.scrollIntoView ??= () => undefined;
});

beforeEach(async () => {
  vi.clearAllMocks();
  await i18n.changeLanguage("de");
  useUiStore.getState().setTheme("light");
  useUpdateStore.setState({ updateAvailable: null, checking: false });
});
afterEach(() => vi.useRealTimers());

describe("on opening", () => {
  test("a stored dark theme is applied; a stored English only preselects the choice", async () => {
    programAnswers({ get_all_settings: () => ({ language: "en", theme: "dark" }) });
    renderPage();
    await waitFor(() => expect(screen.getByRole("combobox", { name: "Sprache" })).toHaveTextContent("English"));
    expect(useUiStore.getState().theme).toBe("dark");
    expect(document.documentElement).toHaveClass("dark");
    expect(i18n.language).toBe("de");
    expect(screen.getByRole("combobox", { name: "Design" })).toHaveTextContent("Dunkel");
  });

  test("an unknown stored theme is ignored, and a failed load only writes to the console", async () => {
    programAnswers({ get_all_settings: () => ({ theme: "blue" }) });
    renderPage();
    await waitFor(() => expect(callsOf("get_all_settings")).toHaveLength(1));
    expect(useUiStore.getState().theme).toBe("light");

    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    programAnswers({
      get_all_settings: () => {
        throw "database is locked";
      },
    });
    renderPage();
    await waitFor(() => expect(log).toHaveBeenCalledWith("Failed to load settings:", "database is locked"));
    expect(screen.getAllByRole("combobox", { name: "Sprache" })[1]).toHaveTextContent("Deutsch");
    expect(toast.error).not.toHaveBeenCalled();
  });

  test("the version reads ... until the platform answers, and ? when it cannot", async () => {
    let answerVersion: (version: string) => void = () => undefined;
    programAnswers({ "plugin:app|version": () => new Promise((resolve) => (answerVersion = resolve)) });
    const user = renderPage();
    await openTab(user, "Über");
    expect(screen.getByTestId("app-version")).toHaveTextContent("...");
    await act(async () => answerVersion("1.0.7"));
    expect(screen.getByTestId("app-version")).toHaveTextContent(/^1\.0\.7$/);

    programAnswers({
      "plugin:app|version": () => {
        throw "unavailable";
      },
    });
    const second = renderPage();
    await second.click(screen.getAllByRole("tab", { name: "Über" })[1]);
    await waitFor(() => expect(screen.getAllByTestId("app-version")[1]).toHaveTextContent(/^\?$/));
  });
});

describe("language and theme", () => {
  test("a new language is shown at once, stored, and confirmed in that language", async () => {
    programAnswers();
    const user = renderPage();
    await choose(user, "Sprache", "English");
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Success"));
    expect(i18n.language).toBe("en");
    expect(callsOf("set_setting")).toEqual([{ key: "language", value: "en" }]);
    expect(screen.getByRole("tab", { name: "General" })).toBeInTheDocument();
  });

  test("a language that cannot be stored stays in use, with the error shown", async () => {
    programAnswers({
      set_setting: () => {
        throw "attempt to write a readonly database";
      },
    });
    const user = renderPage();
    await choose(user, "Sprache", "English");
    await waitFor(() =>
      expect(toast.error).toHaveBeenCalledWith(en.failure.readOnly, { description: "attempt to write a readonly database" }),
    );
    expect(i18n.language).toBe("en");
    expect(toast.success).not.toHaveBeenCalled();
  });

  test("a new theme applies at once and is stored without a toast; a failed store shows the error", async () => {
    programAnswers();
    const user = renderPage();
    await choose(user, "Design", "Dunkel");
    expect(document.documentElement).toHaveClass("dark");
    await waitFor(() => expect(callsOf("set_setting")).toEqual([{ key: "theme", value: "dark" }]));
    expect(toast.success).not.toHaveBeenCalled();

    programAnswers({
      set_setting: () => {
        throw "disk I/O error";
      },
    });
    await choose(user, "Design", "System");
    await waitFor(() =>
      expect(toast.error).toHaveBeenCalledWith(de.failure.diskError, { description: "disk I/O error" }),
    );
    expect(useUiStore.getState().theme).toBe("system");
  });
});

describe("looking for updates", () => {
  test("the button is disabled with a spinning icon only while a manual check runs", async () => {
    let answerFeed: (response: unknown) => void = () => undefined;
    programAnswers({ "plugin:http|fetch": () => new Promise((resolve) => (answerFeed = resolve)) });
    const user = renderPage();
    const button = screen.getByRole("button", { name: "Nach Updates suchen" });
    await user.click(button);
    expect(button).toBeDisabled();
    expect(button.querySelector(".animate-spin")).not.toBeNull();
    await act(async () => answerFeed({ status: 200, ok: true, headers: {}, body: JSON.stringify(release()) }));
    expect(button).toBeEnabled();
    expect(toast.success).toHaveBeenCalledWith("Update 1.0.8 verfügbar!");
    expect(useUpdateStore.getState().updateAvailable).toEqual(release());
  });

  test("no newer release, or a failed check, reports that none is available", async () => {
    programAnswers();
    const user = renderPage();
    await user.click(screen.getByRole("button", { name: "Nach Updates suchen" }));
    await waitFor(() =>
      expect(toast.info).toHaveBeenCalledWith("Kein Update verfügbar. Du verwendest die aktuelle Version."),
    );
  });

  test("every visit checks by itself after 5000 ms, bringing back a dismissed release", async () => {
    vi.useFakeTimers();
    feedAnswers(200, release(), { get_all_settings: () => storedSettings });
    render(
      <MemoryRouter>
        <SettingsPage />
      </MemoryRouter>,
    );
    await act(() => vi.advanceTimersByTimeAsync(4999));
    expect(commandNames()).not.toContain("plugin:http|fetch");
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(useUpdateStore.getState()).toMatchObject({ updateAvailable: release(), checking: false });
    expect(screen.getByRole("button", { name: "Nach Updates suchen" })).toBeEnabled();
  });
});

describe("backup", () => {
  test("makes the backups folder, proposes the stamped name in it, then backs up to the chosen path", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2026-06-14T09:05:07.123Z"));
    programAnswers({ "plugin:dialog|save": () => "/home/eva/sicherung.db", create_backup: () => null });
    const user = renderPage();
    await openTab(user, "Datensicherung");
    await user.click(screen.getByRole("button", { name: "Backup erstellen" }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Backup erstellt: /home/eva/sicherung.db"));
    // The dialog can open the proposed folder only once it exists.
    expect(commandNames().slice(-4)).toEqual(["get_exe_dir", "plugin:fs|mkdir", "plugin:dialog|save", "create_backup"]);
    expect(callsOf("plugin:fs|mkdir")).toEqual([{ path: "/opt/velmora/backups", options: { recursive: true } }]);
    expect(callsOf("plugin:dialog|save")).toEqual([
      {
        options: {
          title: "Backup erstellen",
          defaultPath: "/opt/velmora/backups/3vavived-2026-06-14T09-05-07.db",
          filters: [{ name: "SQLite Database", extensions: ["db"] }],
        },
      },
    ]);
    expect(callsOf("create_backup")).toEqual([{ path: "/home/eva/sicherung.db" }]);
  });

  test("a backups folder that cannot be made still lets the user choose a place", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    programAnswers({
      "plugin:fs|mkdir": () => Promise.reject("failed to create directory /opt/velmora/backups: Read-only file system"),
      "plugin:dialog|save": () => "/home/eva/sicherung.db",
      create_backup: () => null,
    });
    const user = renderPage();
    await openTab(user, "Datensicherung");
    await user.click(screen.getByRole("button", { name: "Backup erstellen" }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Backup erstellt: /home/eva/sicherung.db"));
    expect(toast.error).not.toHaveBeenCalled();
  });

  test("cancelling the save dialog calls no command and shows nothing", async () => {
    programAnswers({ "plugin:dialog|save": () => null });
    const user = renderPage();
    await openTab(user, "Datensicherung");
    await user.click(screen.getByRole("button", { name: "Backup erstellen" }));
    await waitFor(() => expect(callsOf("plugin:dialog|save")).toHaveLength(1));
    expect(commandNames()).not.toContain("create_backup");
    expect(toast.success).not.toHaveBeenCalled();
    expect(toast.error).not.toHaveBeenCalled();
  });

  test.each([
    ["the folder lookup", { get_exe_dir: () => Promise.reject("no folder") }, "no folder"],
    ["the save dialog", { "plugin:dialog|save": () => Promise.reject("no dialog") }, "no dialog"],
    [
      "the backup",
      { "plugin:dialog|save": () => "/tmp/a.txt", create_backup: () => Promise.reject("Invalid backup file extension") },
      "Invalid backup file extension",
    ],
  ])("a failure of %s is one error toast with its text", async (_step, handlers, text) => {
    programAnswers(handlers);
    const user = renderPage();
    await openTab(user, "Datensicherung");
    await user.click(screen.getByRole("button", { name: "Backup erstellen" }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith(text));
    expect(toast.error).toHaveBeenCalledTimes(1);
  });
});

describe("restore", () => {
  const restoreAnswers = (handlers: Record<string, CommandHandler>) =>
    programAnswers({ "plugin:dialog|open": () => "/media/stick/alt.db", "plugin:dialog|ask": () => true, ...handlers });

  async function clickRestore() {
    const user = renderPage();
    await openTab(user, "Datensicherung");
    await user.click(screen.getByRole("button", { name: "Backup wiederherstellen" }));
  }

  test("after a warning question it restores, confirms, and reloads 1000 ms later", async () => {
    restoreAnswers({ restore_backup: () => null });
    // Each moment is taken as it happens, so a slow machine can only widen the gap.
    const moments = { toast: Infinity, reload: -Infinity };
    vi.mocked(toast.success).mockImplementationOnce(() => (moments.toast = performance.now()));
    vi.mocked(reloadInterface).mockImplementationOnce(() => void (moments.reload = performance.now()));
    await clickRestore();
    await waitFor(() => expect(reloadInterface).toHaveBeenCalledTimes(1));
    expect(toast.success).toHaveBeenCalledWith("Backup erfolgreich wiederhergestellt. Die Anwendung wird neu geladen.");
    expect(moments.reload - moments.toast).toBeGreaterThanOrEqual(990);
    // It opens in the backups folder, which is made first, and shows every name a backup may have.
    const steps = ["get_exe_dir", "plugin:fs|mkdir", "plugin:dialog|open", "plugin:dialog|ask", "restore_backup"];
    expect(commandNames().filter((name) => steps.includes(name))).toEqual(steps);
    expect(callsOf("plugin:fs|mkdir")).toEqual([{ path: "/opt/velmora/backups", options: { recursive: true } }]);
    expect(callsOf("plugin:dialog|open")[0]).toEqual({
      options: {
        title: "Backup wiederherstellen",
        defaultPath: "/opt/velmora/backups",
        filters: [{ name: "SQLite Database", extensions: ["db", "sqlite", "backup", "bak"] }],
      },
    });
    expect(callsOf("plugin:dialog|ask")).toEqual([
      {
        message: "Die aktuelle Datenbank wird durch das Backup ersetzt. Alle aktuellen Daten gehen verloren. Fortfahren?",
        title: "Backup wiederherstellen",
        kind: "warning",
      },
    ]);
    expect(callsOf("restore_backup")).toEqual([{ path: "/media/stick/alt.db" }]);
  });

  test.each([
    ["cancelling the file choice", { "plugin:dialog|open": () => null }],
    ["answering no", { "plugin:dialog|ask": () => false }],
  ])("%s calls no command", async (_case, handlers) => {
    restoreAnswers(handlers);
    await clickRestore();
    await waitFor(() => expect(callsOf("plugin:dialog|open")).toHaveLength(1));
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(commandNames()).not.toContain("restore_backup");
    expect(toast.error).not.toHaveBeenCalled();
  });

  test("a refused file is one error toast and no reload", async () => {
    restoreAnswers({ restore_backup: () => Promise.reject("Invalid backup file: not a SQLite database") });
    await clickRestore();
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Invalid backup file: not a SQLite database"));
    await new Promise((resolve) => setTimeout(resolve, 1100));
    expect(reloadInterface).not.toHaveBeenCalled();
    expect(toast.success).not.toHaveBeenCalled();
  });
});
