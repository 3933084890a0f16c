import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { RenderMessage } from "@/pages/reports/pdf/pdf-worker-client";
import { releasePdfWorker, renderCertificatesPdf, renderResultsPdf } from "@/pages/reports/pdf/pdf-worker-client";
import { reportData } from "./report-fixture";

// A worker that answers each request, after a turn of the event loop, with the
// path's bytes, or fails a path that starts with "fail"; it counts what was started and ended.
class FakeWorker {
  static all: FakeWorker[] = [];
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  terminated = false;
  busy = 0;
  mostAtOnce = 0;
  constructor() {
    FakeWorker.all.push(this);
  }
  postMessage(message: RenderMessage) {
    if ("piece" in message) return;
    this.busy += 1;
    this.mostAtOnce = Math.max(this.mostAtOnce, this.busy);
    setTimeout(() => {
      this.busy -= 1;
      if (this.terminated) return;
      const data = message.path.startsWith("fail") ? { error: "broken" } : { args: new TextEncoder().encode(message.path) };
      this.onmessage?.({ data } as MessageEvent);
    });
  }
  terminate() {
    this.terminated = true;
  }
}

const certificates = { entries: [], bowClass: "Recurve", ageClass: "Senioren", gender: "male", tournamentData: reportData(), labels: {} } as never;
const text = (bytes: Uint8Array) => new TextDecoder().decode(bytes);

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
    const made = await Promise.all([renderCertificatesPdf(certificates, "a.pdf"), renderCertificatesPdf(certificates, "b.pdf")]);
    expect(made.map(text)).toEqual(["a.pdf", "b.pdf"]);
    expect(text(await renderCertificatesPdf(certificates, "c.pdf"))).toBe("c.pdf");
    expect(FakeWorker.all).toHaveLength(1);
    expect(FakeWorker.all[0].mostAtOnce).toBe(1);

    const pending = renderCertificatesPdf(certificates, "d.pdf");
    releasePdfWorker();
    expect(text(await pending)).toBe("d.pdf");
    await new Promise((resolve) => setTimeout(resolve));
    expect(FakeWorker.all[0].terminated).toBe(true);
    await renderCertificatesPdf(certificates, "e.pdf");
    expect(FakeWorker.all).toHaveLength(2);
  });

  test("a failed certificate ends its worker and the next one starts afresh; a result list has a worker of its own", async () => {
    await expect(renderCertificatesPdf(certificates, "fail.pdf")).rejects.toThrow("broken");
    expect(FakeWorker.all[0].terminated).toBe(true);
    expect(text(await renderCertificatesPdf(certificates, "next.pdf"))).toBe("next.pdf");
    expect(FakeWorker.all).toHaveLength(2);

    const results = { reportData: reportData(), showFlags: false, flagImages: {}, labels: {} } as never;
    expect(text(await renderResultsPdf(results, "list.pdf"))).toBe("list.pdf");
    expect(FakeWorker.all).toHaveLength(3);
    expect(FakeWorker.all[2].terminated).toBe(true);
    expect(FakeWorker.all[1].terminated).toBe(false);
  });
});
