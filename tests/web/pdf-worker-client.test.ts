import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { PdfRequest } from "@/pages/reports/pdf/pdf-worker-client";
import { releasePdfWorker, renderResultsPdf, startCertificatesPdf } from "@/pages/reports/pdf/pdf-worker-client";
import type { WorkerMessage } from "@/shell/worker-client";

// A worker that answers each request after a turn of the event loop: certificates with
// their bytes (none made for a group named "broken"), a file or result list written to its
// path unless the path starts with "fail"; it counts what was started and ended.
class FakeWorker {
  static all: FakeWorker[] = [];
  onmessage: ((event: MessageEvent<WorkerMessage<never, Uint8Array | null>>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  terminated = false;
  written: string[] = [];
  made = 0;
  busy = 0;
  mostAtOnce = 0;
  constructor() {
    FakeWorker.all.push(this);
  }
  postMessage(request: PdfRequest & { id: number }) {
    this.busy += 1;
    this.mostAtOnce = Math.max(this.mostAtOnce, this.busy);
    setTimeout(() => {
      this.busy -= 1;
      if (this.terminated) return;
      const { id } = request;
      let data: WorkerMessage<never, Uint8Array | null>;
      if ("document" in request && request.document === "certificates") {
        this.made += 1;
        data = request.props.bowClass === "broken" ? { id, kind: "failed", error: "broken" } : { id, kind: "done", end: new Uint8Array([37]) };
      } else if (request.path.startsWith("fail")) {
        data = { id, kind: "failed", error: "broken" };
      } else {
        this.written.push(request.path);
        data = { id, kind: "done", end: null };
      }
      this.onmessage?.({ data } as MessageEvent);
    });
  }
  terminate() {
    this.terminated = true;
  }
}

const group = (bowClass: string) => ({ entries: [], bowClass, ageClass: "Senioren", gender: "male", tournamentData: {}, labels: {} }) as never;
const certificates = group("Recurve");
const renderCertificatesPdf = (props: never, path: string) => startCertificatesPdf(props)(path);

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
    expect(FakeWorker.all.flatMap((worker) => worker.written).at(-1)).toBe("d.pdf");
    await new Promise((resolve) => setTimeout(resolve));
    expect(FakeWorker.all.every((worker) => worker.terminated)).toBe(true);
    await renderCertificatesPdf(certificates, "e.pdf");
    expect(FakeWorker.all.filter((worker) => !worker.terminated)).toHaveLength(1);
  });

  test("certificates are made before their path is known, and written once it is; a cancelled dialog writes nothing", async () => {
    const writeTo = startCertificatesPdf(certificates);
    await vi.waitFor(() => expect(FakeWorker.all[0].made).toBe(1));
    expect(FakeWorker.all[0].written).toEqual([]);
    await writeTo("a.pdf");
    expect(FakeWorker.all[0].written).toEqual(["a.pdf"]);

    startCertificatesPdf(certificates);
    startCertificatesPdf(group("broken"));
    await vi.waitFor(() => expect(FakeWorker.all[0].terminated).toBe(true));
    expect(FakeWorker.all[0].made).toBe(3);
    expect(FakeWorker.all[0].written).toEqual(["a.pdf"]);
  });

  test("a failed certificate ends its worker and the next one starts afresh; a result list has a worker of its own", async () => {
    await expect(renderCertificatesPdf(certificates, "fail.pdf")).rejects.toBe("broken");
    expect(FakeWorker.all[0].terminated).toBe(true);
    await expect(renderCertificatesPdf(group("broken"), "never.pdf")).rejects.toBe("broken");
    expect(FakeWorker.all[1].written).toEqual([]);
    await renderCertificatesPdf(certificates, "next.pdf");
    expect(FakeWorker.all).toHaveLength(3);
    expect(FakeWorker.all[2].written).toEqual(["next.pdf"]);

    const results = { tournamentId: "t-1", reportType: "overall", showFlags: false, flagImages: {}, labels: {} } as never;
    await renderResultsPdf(results, "list.pdf");
    expect(FakeWorker.all).toHaveLength(4);
    expect(FakeWorker.all[3].written).toEqual(["list.pdf"]);
    expect(FakeWorker.all[3].terminated).toBe(true);
    expect(FakeWorker.all[2].terminated).toBe(false);
  });
});
