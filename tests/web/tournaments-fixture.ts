import { vi } from "vitest";
import type { Tournament } from "@/api/types";
import { invokeCommand, type CommandArgs } from "@/api/ipc";
import { useTournamentStore } from "@/shell/stores/tournament-store";

// Tests that load this module must mock the command layer and the toasts first:
//   vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
//   vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));

export type CommandHandler = (args: Record<string, unknown>) => unknown;

// Arguments written as JSON beforehand reach the program as that text.
const argsObject = (args?: CommandArgs): Record<string, unknown> =>
  ArrayBuffer.isView(args) ? JSON.parse(new TextDecoder().decode(args)) : (args ?? {});

// Answers each command by name from the given handlers; an unhandled command
// fails loudly, so a test sees every call it did not expect.
export function answerCommands(handlers: Record<string, CommandHandler>) {
  const mock = vi.mocked(invokeCommand);
  mock.mockReset();
  mock.mockImplementation(async (name: string, args?: CommandArgs) => {
    const handler = handlers[name];
    if (!handler) throw new Error(`unexpected command ${name}`);
    return handler(argsObject(args)) as never;
  });
  return mock;
}

export function commandNames(): string[] {
  return vi.mocked(invokeCommand).mock.calls.map(([name]) => name);
}

export function callsOf(name: string): Record<string, unknown>[] {
  return vi
    .mocked(invokeCommand)
    .mock.calls.filter(([called]) => called === name)
    .map(([, args]) => argsObject(args));
}

export function tournament(overrides: Partial<Tournament> = {}): Tournament {
  return {
    id: "t-1",
    name: "Frühjahrsturnier",
    location: "Waldhausen",
    date: "2026-05-01",
    description: null,
    organizer: "BSV Waldhausen",
    tournament_director: "Eva Berg",
    referee: "Jan Roth",
    logo_path: null,
    currency: "EUR",
    is_active: false,
    created_at: "2026-01-01 10:00:00",
    updated_at: "2026-01-01 10:00:00",
    ...overrides,
  };
}

export function resetTournamentStore() {
  useTournamentStore.setState({ tournaments: [], activeTournament: null });
}
