// The one door from the web interface to the program: the desktop host injects
// its bridge into every page it serves; outside the program there is none.

interface IpcBridge {
  invoke(name: string, args: Record<string, unknown> | Uint8Array): Promise<unknown>;
}

declare global {
  interface Window {
    __VELMORA_IPC__?: IpcBridge;
  }
}

/** The arguments, or the JSON text of them in UTF-8 when it was written elsewhere. */
export type CommandArgs = Record<string, unknown> | Uint8Array;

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
