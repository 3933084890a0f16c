import { getTournaments } from "@/api/commands";
import type { Tournament } from "@/api/types";
import { useTournamentStore } from "@/shell/stores/tournament-store";

// Fills the store from the program's list. The active tournament is the first
// one marked active; when none is, the store keeps the one it had.
export async function loadTournamentsIntoStore(): Promise<Tournament[]> {
  const tournaments = await getTournaments();
  const { setTournaments, setActiveTournament } = useTournamentStore.getState();
  setTournaments(tournaments);
  const active = tournaments.find((tournament) => tournament.is_active);
  if (active) setActiveTournament(active);
  return tournaments;
}
