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

// The path of our own origin that the bridge posts to.
const callPath = "/__velmora_ipc__/";

// Only a worker's global scope is one.
const inWorker = () => "WorkerGlobalScope" in globalThis;

// A worker of our pages gets no bridge, but may post to the same path as the
// page's bridge, with the same answers: a long answer is then parsed off the
// page's thread.
async function invokeFromWorker(name: string, args: CommandArgs): Promise<unknown> {
  const response = await fetch(new URL(callPath + encodeURIComponent(name), self.location.href), {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: ArrayBuffer.isView(args) ? (args as Uint8Array<ArrayBuffer>) : JSON.stringify(args),
  });
  if (response.status !== 200) throw await response.text();
  return response.json();
}

export async function invokeCommand<T>(name: string, args?: CommandArgs): Promise<T> {
  if (inWorker()) return (await invokeFromWorker(name, args ?? {})) as T;
  if (!hasIpcBridge()) {
    throw new Error(
      "The desktop runtime is not available: start the program itself (build/velmora) " +
        "instead of opening the interface from the plain web development server.",
    );
  }
  return (await window.__VELMORA_IPC__!.invoke(name, args ?? {})) as T;
}
