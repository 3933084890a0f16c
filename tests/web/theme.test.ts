import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { useUiStore } from "@/shell/stores/ui-store";
import { applyTheme, followSystemTheme, type Theme } from "@/shell/theme";

// A stand-in for the operating system's colour preference that can be switched.
function fakeColourScheme(dark: boolean) {
  const listeners: Array<() => void> = [];
  const query = {
    get matches() {
      return dark;
    },
    addEventListener: (_: string, listener: () => void) => listeners.push(listener),
  };
  vi.stubGlobal("matchMedia", () => query);
  return {
    listeners,
    switchTo(next: boolean) {
      dark = next;
      listeners.forEach((listener) => listener());
    },
  };
}

const rootClass = () => document.documentElement.className;

beforeEach(() => {
  document.documentElement.className = "";
});
afterEach(() => {
  vi.unstubAllGlobals();
  useUiStore.setState({ theme: "light" });
});

test.each<{ theme: Theme; systemDark: boolean; expected: string }>([
  { theme: "dark", systemDark: false, expected: "dark" },
  { theme: "light", systemDark: true, expected: "light" },
  { theme: "system", systemDark: true, expected: "dark" },
  { theme: "system", systemDark: false, expected: "light" },
])("$theme on a system that prefers dark: $systemDark gives the class $expected", ({ theme, systemDark, expected }) => {
  fakeColourScheme(systemDark);
  document.documentElement.classList.add(expected === "dark" ? "light" : "dark");
  applyTheme(theme);
  expect(rootClass()).toBe(expected);
});

test("only the system theme follows a change of the operating system's preference", () => {
  const scheme = fakeColourScheme(false);
  followSystemTheme(() => useUiStore.getState().theme);
  expect(scheme.listeners).toHaveLength(1);

  useUiStore.getState().setTheme("system");
  expect(rootClass()).toBe("light");
  scheme.switchTo(true);
  expect(rootClass()).toBe("dark");

  useUiStore.getState().setTheme("light");
  scheme.switchTo(false);
  scheme.switchTo(true);
  expect(rootClass()).toBe("light");
});
