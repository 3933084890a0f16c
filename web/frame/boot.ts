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
