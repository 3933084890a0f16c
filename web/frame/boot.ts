import { getActiveTournament, getAllSettings, getTournaments, initDatabase } from "@/api/commands";
import { i18n, isLanguage } from "@/shell/i18n";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { useUiStore } from "@/shell/stores/ui-store";
import { isTheme } from "@/shell/theme";

export type BootOutcome = { screen: "routes" } | { screen: "wizard" } | { screen: "error"; message: string };

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

async function applyStoredSettings(): Promise<void> {
  try {
    const settings = await getAllSettings();
    if (isTheme(settings.theme)) useUiStore.getState().setTheme(settings.theme);
    if (isLanguage(settings.language)) await i18n.changeLanguage(settings.language);
  } catch (error) {
    console.error("Failed to load settings:", error);
  }
}

async function loadActiveTournament(): Promise<void> {
  try {
    const active = await getActiveTournament();
    if (active !== null) useTournamentStore.getState().setActiveTournament(active);
  } catch (error) {
    console.error("Failed to load active tournament:", error);
  }
}

/**
 * Starts the database and restores the stored look before anything is shown.
 * The commands run one after another: each needs the database the first one opened.
 */
export async function runBoot(): Promise<BootOutcome> {
  try {
    await initDatabase();
    await applyStoredSettings();
    const tournaments = await getTournaments();
    useTournamentStore.getState().setTournaments(tournaments);
    if (tournaments.length === 0) return { screen: "wizard" };
    await loadActiveTournament();
    return { screen: "routes" };
  } catch (error) {
    console.error("Failed to initialize:", error);
    return { screen: "error", message: errorText(error) };
  }
}

// The boot this page load began before anything was drawn, until the root takes it.
let started: Promise<BootOutcome> | null = null;

/**
 * Begins the boot while the page's own code is still being evaluated and drawn,
 * so that the program opens the database meanwhile; the root takes it over.
 */
export function startBoot(): void {
  started ??= runBoot();
}

/** The boot that `startBoot` began, handed over once; a root mounted later runs a boot of its own. */
export function takeBoot(): Promise<BootOutcome> {
  const boot = started ?? runBoot();
  started = null;
  return boot;
}
