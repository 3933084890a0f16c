export const themes = ["light", "dark", "system"] as const;
export type Theme = (typeof themes)[number];

const DARK_QUERY = "(prefers-color-scheme: dark)";

export function isTheme(value: unknown): value is Theme {
  return themes.includes(value as Theme);
}

function systemPrefersDark(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(DARK_QUERY).matches;
}

export function applyTheme(theme: Theme): void {
  const root = document.documentElement;
  root.classList.remove("light", "dark");
  if (theme === "system") root.classList.add(systemPrefersDark() ? "dark" : "light");
  else root.classList.add(theme);
}

/** Registers the one listener that keeps the "system" theme in step with the operating system. */
export function followSystemTheme(currentTheme: () => Theme): void {
  if (typeof window.matchMedia !== "function") return;
  window.matchMedia(DARK_QUERY).addEventListener("change", () => {
    if (currentTheme() === "system") applyTheme("system");
  });
}
