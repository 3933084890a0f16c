import { describe, expect, test } from "vitest";
import { servedWorker, type ServedMessage } from "@/shell/served-worker";

type Request = { words: string[]; fail?: boolean };

// A worker that answers each request with its words one piece at a time and
// their count as the end, mixing the messages of requests under way: a step
// delivers the next message of each, in the one queue a worker's messages come in.
class FakeWorker {
  static started = 0;
  onmessage: ((event: MessageEvent<ServedMessage<string, number>>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  terminated = false;
  private steps: ServedMessage<string, number>[][] = [];
  constructor() {
    FakeWorker.started += 1;
  }
  postMessage({ id, words, fail }: Request & { id: number }) {
    const end: ServedMessage<string, number> = fail
      ? { id, kind: "failed", error: "Query returned no rows" }
      : { id, kind: "done", end: words.length };
    const messages = [...words.map((piece): ServedMessage<string, number> => ({ id, kind: "piece", piece })), end];
    if (this.steps.length === 0) setTimeout(() => this.step());
    messages.forEach((message, step) => (this.steps[step] ??= []).push(message));
  }
  private step() {
    for (const message of this.steps.shift() ?? []) if (!this.terminated) this.onmessage?.({ data: message } as MessageEvent);
    if (this.steps.length > 0) setTimeout(() => this.step());
  }
  crash() {
    this.onerror?.({ message: "", preventDefault() {} } as ErrorEvent);
  }
  terminate() {
    this.terminated = true;
  }
}

describe("served worker", () => {
  test("requests made at once each get their own pieces in order, through one worker", async () => {
    FakeWorker.started = 0;
    const ask = servedWorker<Request, string, number>(() => new FakeWorker() as unknown as Worker, "could not be read");
    const answers = await Promise.all([ask({ words: ["a", "b", "c"] }), ask({ words: ["x", "y"] }), ask({ words: [] })]);
    expect(answers).toEqual([
      { pieces: ["a", "b", "c"], end: 3 },
      { pieces: ["x", "y"], end: 2 },
      { pieces: [], end: 0 },
    ]);
    await ask({ words: ["again"] });
    expect(FakeWorker.started).toBe(1);
  });

  test("a failed request fails with its text; a worker that fails ends the requests it held, and the next starts another", async () => {
    const workers: FakeWorker[] = [];
    const ask = servedWorker<Request, string, number>(() => {
      workers.push(new FakeWorker());
      return workers.at(-1) as unknown as Worker;
    }, "could not be read");
    await expect(ask({ words: ["a"], fail: true })).rejects.toBe("Query returned no rows");
    const held = ask({ words: ["a", "b"] });
    workers[0].crash();
    await expect(held).rejects.toBe("could not be read");
    expect(workers[0].terminated).toBe(true);
    await expect(ask({ words: ["c"] })).resolves.toEqual({ pieces: ["c"], end: 1 });
    expect(workers).toHaveLength(2);
  });
});
