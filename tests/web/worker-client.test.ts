import { describe, expect, test, vi } from "vitest";
import { workerClient, WorkerFailure, type WorkerMessage } from "@/shell/worker-client";

type Request = { words: string[]; fail?: boolean };
type Message = WorkerMessage<string, number>;

// A worker that answers each request with its words one piece at a time and
// their count as the end, mixing the messages of requests under way: a step
// delivers the next message of each, in the one queue a worker's messages come in.
class FakeWorker {
  onmessage: ((event: MessageEvent<Message>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  terminated = false;
  transferred: Transferable[][] = [];
  private steps: Message[][] = [];
  postMessage({ id, words, fail }: Request & { id: number }, transfer: Transferable[]) {
    this.transferred.push(transfer);
    const end: Message = fail ? { id, kind: "failed", error: "Query returned no rows" } : { id, kind: "done", end: words.length };
    const messages = [...words.map((piece): Message => ({ id, kind: "piece", piece })), end];
    if (this.steps.length === 0) setTimeout(() => this.step());
    messages.forEach((message, step) => (this.steps[step] ??= []).push(message));
  }
  private step() {
    for (const message of this.steps.shift() ?? []) if (!this.terminated) this.onmessage?.({ data: message } as MessageEvent);
    if (this.steps.length > 0) setTimeout(() => this.step());
  }
  crash() {
    this.onerror?.({ message: "Out of memory", preventDefault() {} } as ErrorEvent);
  }
  terminate() {
    this.terminated = true;
  }
}

function client() {
  const workers: FakeWorker[] = [];
  const worker = workerClient<Request, string, number>(() => {
    workers.push(new FakeWorker());
    return workers.at(-1) as unknown as Worker;
  });
  return { worker, workers };
}

describe("worker client", () => {
  test("requests made at once each get their own pieces in order, through one worker", async () => {
    const { worker, workers } = client();
    const buffer = new ArrayBuffer(4);
    const answers = await Promise.all([
      worker.request({ words: ["a", "b", "c"] }, [buffer]),
      worker.request({ words: ["x", "y"] }),
      worker.request({ words: [] }),
    ]);
    expect(answers).toEqual([
      { pieces: ["a", "b", "c"], end: 3 },
      { pieces: ["x", "y"], end: 2 },
      { pieces: [], end: 0 },
    ]);
    await worker.request({ words: ["again"] });
    expect(workers).toHaveLength(1);
    expect(workers[0].transferred[0]).toEqual([buffer]);
  });

  test("a failed request fails with its text; a worker that stops fails what it held in the interface's words", async () => {
    const { worker, workers } = client();
    await expect(worker.request({ words: ["a"], fail: true })).rejects.toBe("Query returned no rows");
    const held = worker.request({ words: ["a", "b"] }).catch((error: unknown) => error);
    const console = vi.spyOn(globalThis.console, "error").mockImplementation(() => undefined);
    try {
      workers[0].crash();
      expect(console).toHaveBeenCalledWith("a worker stopped: Out of memory");
    } finally {
      console.mockRestore();
    }
    const failure = await held;
    expect(failure).toBeInstanceOf(WorkerFailure);
    expect(String(failure)).toBe("Die Arbeit im Hintergrund brach unerwartet ab, etwa weil der Arbeitsspeicher nicht reichte. Versuche es erneut.");
    expect((failure as WorkerFailure).detail).toBe("Out of memory");
    expect(workers[0].terminated).toBe(true);
    await expect(worker.request({ words: ["c"] })).resolves.toEqual({ pieces: ["c"], end: 1 });
    expect(workers).toHaveLength(2);
  });

  test("ending the worker ends the requests it held, and the next request starts another", async () => {
    const { worker, workers } = client();
    const held = worker.request({ words: ["a"] });
    worker.end();
    await expect(held).rejects.toThrow("the worker was ended");
    expect(workers[0].terminated).toBe(true);
    await expect(worker.request({ words: ["b"] })).resolves.toEqual({ pieces: ["b"], end: 1 });
    expect(workers).toHaveLength(2);
  });
});
