// The one door from the web interface to the program: the desktop host injects
// its bridge into every page it serves; outside the program there is none.

interface IpcBridge {
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __VELMORA_IPC__?: IpcBridge;
  }
}

export type CommandArgs = Record<string, unknown>;

export function hasIpcBridge(): boolean {
  return typeof window !== "undefined" && window.__VELMORA_IPC__ !== undefined;
}

export async function invokeCommand<T>(name: string, args?: CommandArgs): Promise<T> {
  if (!hasIpcBridge()) {
    throw new Error(
      "The desktop runtime is not available: start the program itself (build/velmora) " +
        "instead of opening the interface from the plain web development server.",
    );
  }
  return (await window.__VELMORA_IPC__!.invoke(name, args ?? {})) as T;
}
