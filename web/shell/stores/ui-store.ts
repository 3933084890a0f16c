import { create } from "zustand";
import { applyTheme, type Theme } from "../theme";

export type UiState = {
  sidebarCollapsed: boolean;
  theme: Theme;
  toggleSidebar: () => void;
  setTheme: (theme: Theme) => void;
};

export const useUiStore = create<UiState>()((set) => ({
  sidebarCollapsed: false,
  theme: "light",
  toggleSidebar: () => set((state) => ({ sidebarCollapsed: !state.sidebarCollapsed })),
  setTheme: (theme) => {
    set({ theme });
    applyTheme(theme);
  },
}));
