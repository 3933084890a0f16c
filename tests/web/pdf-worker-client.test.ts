import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { RenderRequest } from "@/pages/reports/pdf/pdf-worker-client";
import { releasePdfWorker, renderCertificatesPdf, renderResultsPdf } from "@/pages/reports/pdf/pdf-worker-client";
import type { WorkerMessage } from "@/shell/worker-client";

// A worker that writes each document, after a turn of the event loop, to its path,
// or fails a path that starts with "fail"; it counts what was started and ended.
class FakeWorker {
  static all: FakeWorker[] = [];
  onmessage: ((event: MessageEvent<WorkerMessage<never, null>>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  terminated = false;
  written: string[] = [];
  busy = 0;
  mostAtOnce = 0;
  constructor() {
    FakeWorker.all.push(this);
  }
  postMessage({ id, path }: RenderRequest & { id: number }) {
    this.busy += 1;
    this.mostAtOnce = Math.max(this.mostAtOnce, this.busy);
    setTimeout(() => {
      this.busy -= 1;
      if (this.terminated) return;
      const failed = path.startsWith("fail");
      if (!failed) this.written.push(path);
      const data: WorkerMessage<never, null> = failed ? { id, kind: "failed", error: "broken" } : { id, kind: "done", end: null };
      this.onmessage?.({ data } as MessageEvent);
    });
  }
  terminate() {
    this.terminated = true;
  }
}

const certificates = { entries: [], bowClass: "Recurve", ageClass: "Senioren", gender: "male", tournamentData: {}, labels: {} } as never;

beforeEach(() => {
  FakeWorker.all = [];
  vi.stubGlobal("Worker", FakeWorker);
});
afterEach(() => {
  releasePdfWorker();
  vi.unstubAllGlobals();
});

describe("the PDF worker", () => {
  test("certificates are made one after the other in one kept worker, ended once the page lets it go", async () => {
    await Promise.all([renderCertificatesPdf(certificates, "a.pdf"), renderCertificatesPdf(certificates, "b.pdf")]);
    await renderCertificatesPdf(certificates, "c.pdf");
    expect(FakeWorker.all).toHaveLength(1);
    expect(FakeWorker.all[0].written).toEqual(["a.pdf", "b.pdf", "c.pdf"]);
    expect(FakeWorker.all[0].mostAtOnce).toBe(1);

    const pending = renderCertificatesPdf(certificates, "d.pdf");
    releasePdfWorker();
    await pending;
    expect(FakeWorker.all[0].written.at(-1)).toBe("d.pdf");
    await new Promise((resolve) => setTimeout(resolve));
    expect(FakeWorker.all[0].terminated).toBe(true);
    await renderCertificatesPdf(certificates, "e.pdf");
    expect(FakeWorker.all).toHaveLength(2);
  });

  test("a failed certificate ends its worker and the next one starts afresh; a result list has a worker of its own", async () => {
    await expect(renderCertificatesPdf(certificates, "fail.pdf")).rejects.toBe("broken");
    expect(FakeWorker.all[0].terminated).toBe(true);
    await renderCertificatesPdf(certificates, "next.pdf");
    expect(FakeWorker.all).toHaveLength(2);
    expect(FakeWorker.all[1].written).toEqual(["next.pdf"]);

    const results = { tournamentId: "t-1", reportType: "overall", showFlags: false, flagImages: {}, labels: {} } as never;
    await renderResultsPdf(results, "list.pdf");
    expect(FakeWorker.all).toHaveLength(3);
    expect(FakeWorker.all[2].written).toEqual(["list.pdf"]);
    expect(FakeWorker.all[2].terminated).toBe(true);
    expect(FakeWorker.all[1].terminated).toBe(false);
  });
});
