import { create } from "zustand";
import type { Tournament } from "@/api/types";

export type TournamentState = {
  tournaments: Tournament[];
  activeTournament: Tournament | null;
  setTournaments: (tournaments: Tournament[]) => void;
  setActiveTournament: (tournament: Tournament) => void;
};

export const useTournamentStore = create<TournamentState>()((set) => ({
  tournaments: [],
  activeTournament: null,
  setTournaments: (tournaments) => set({ tournaments }),
  setActiveTournament: (activeTournament) => set({ activeTournament }),
}));
