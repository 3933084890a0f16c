import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter } from "react-router";
import { toast } from "sonner";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { ReportData } from "@/api/types";
import { renderResultsPdf, startCertificatesPdf } from "@/pages/reports/pdf/pdf-worker-client";
import { ReportsPage } from "@/pages/reports/reports-page";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { rankedGroup, reportData, reportGroup } from "./report-fixture";
import { answerCommands, callsOf, commandNames, resetTournamentStore, tournament, type CommandHandler } from "./tournaments-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn() } }));
// The report's worker, read on the test's own thread.
vi.mock("@/pages/reports/read-report", async () => ({
  readReport: (await import("@/api/commands")).generateReport,
}));
vi.mock("@/pages/reports/pdf/pdf-worker-client", async () => {
  const { writeFile } = await import("@/api/platform");
  // The worker writes "%PDF" to the path it is given.
  const write = async (_request: unknown, path: string) => {
    await writeFile(path, new TextEncoder().encode("%PDF"));
  };
  return {
    renderResultsPdf: vi.fn(write),
    startCertificatesPdf: vi.fn(() => (path: string) => write(null, path)),
    releasePdfWorker: vi.fn(),
  };
});

const overall = reportData({ groups: [rankedGroup(2), reportGroup({ bow_class: "Blank", age_class: "", gender: "Unknown" })] });
const chosenPath = "/home/anna/Ergebnis.pdf";

function showPage(handlers: Record<string, CommandHandler>) {
  answerCommands({
    generate_report: () => overall,
    get_exe_dir: () => "/opt/velmora",
    "plugin:dialog|save": () => chosenPath,
    "plugin:fs|write_file": () => null,
    ...handlers,
  });
  return render(
    <MemoryRouter>
      <ReportsPage />
    </MemoryRouter>,
  );
}

beforeEach(() => {
  vi.clearAllMocks();
  resetTournamentStore();
  useTournamentStore.setState({ activeTournament: tournament() });
});
afterEach(() => resetTournamentStore());

describe("report on the page", () => {
  test("entry fetches the overall report and shows its groups", async () => {
    showPage({});
    expect(await screen.findByText("Recurve / Erwachsene / Weiblich")).toBeInTheDocument();
    expect(callsOf("generate_report")).toEqual([{ tournamentId: "t-1", reportType: "overall" }]);
    expect(screen.getByText("Blank / Unknown")).toBeInTheDocument();
    expect(screen.getByText("2 Einträge", { selector: "[data-slot=badge]" })).toBeInTheDocument();
  });

  test("an answer that arrives after the page was left is dropped", async () => {
    let answer!: (report: ReportData) => void;
    let fail!: (error: string) => void;
    const view = showPage({ generate_report: () => new Promise((resolve, reject) => ((answer = resolve), (fail = reject))) });
    view.unmount();
    answer(overall);
    fail("late");
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(toast.error).not.toHaveBeenCalled();
  });

  test("a type whose report fails keeps the report and type shown", async () => {
    showPage({
      generate_report: ({ reportType }) => {
        if (reportType === "winners") throw "Query returned no rows";
        return overall;
      },
    });
    await screen.findByText("Recurve / Erwachsene / Weiblich");
    await userEvent.click(screen.getByRole("button", { name: "Siegerauswertung" }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Query returned no rows"));
    expect(screen.getByRole("tab", { name: "Gesamtauswertung" })).toBeInTheDocument();
    expect(screen.getByText("Recurve / Erwachsene / Weiblich")).toBeInTheDocument();
  });

  test("a tab once opened stays drawn, out of reach, while another is open", async () => {
    showPage({});
    const title = await screen.findByText("Recurve / Erwachsene / Weiblich");
    const results = title.closest("[role=tabpanel]")!;
    await userEvent.click(screen.getByRole("tab", { name: "Urkunden" }));
    const certificates = screen.getByText("Top 3: 1. Anna Schütze1, 2. Anna Schütze2").closest("[role=tabpanel]")!;
    expect(results).toHaveAttribute("inert");
    await userEvent.click(screen.getByRole("tab", { name: "Gesamtauswertung" }));
    expect(within(results as HTMLElement).getByText("Recurve / Erwachsene / Weiblich")).toBe(title);
    expect(results).not.toHaveAttribute("inert");
    expect(certificates).toBeInTheDocument();
    expect(certificates).toHaveAttribute("inert");
    expect(callsOf("generate_report")).toHaveLength(1);
  });

  test("without an active tournament only the notice shows", () => {
    resetTournamentStore();
    showPage({});
    expect(screen.getByText("Kein aktives Turnier")).toBeInTheDocument();
    expect(commandNames()).toEqual([]);
  });
});

describe("printing", () => {
  const drawnRows = () => document.querySelectorAll("[data-testid=report-group] tbody tr:not([aria-hidden])").length;
  // The rows in view, with or without the margin that the row window adds a
  // frame later (a loaded machine may or may not have drawn it yet): never every row.
  const expectOnlyInView = () => {
    expect(drawnRows()).toBeGreaterThan(0);
    expect(drawnRows()).toBeLessThan(200);
  };
  const long = reportData({ groups: [rankedGroup(200)] });
  const rowsDrawn = () => waitFor(() => expect(drawnRows()).toBeGreaterThan(0));

  test("a printout draws every row; afterwards, or on the next visit, only those in view", async () => {
    const view = showPage({ generate_report: () => long });
    await rowsDrawn();
    expectOnlyInView();

    act(() => void window.dispatchEvent(new Event("beforeprint")));
    expect(drawnRows()).toBe(200);
    act(() => void window.dispatchEvent(new Event("afterprint")));
    expectOnlyInView();

    // A print that never says it ended does not follow the user to the next visit.
    act(() => void window.dispatchEvent(new Event("beforeprint")));
    view.unmount();
    showPage({ generate_report: () => long });
    await rowsDrawn();
    expectOnlyInView();
  });

  test("the print button draws every row for the web view's print and only those in view once it returns, printed or cancelled", async () => {
    showPage({ generate_report: () => long });
    await rowsDrawn();
    let whilePrinting = 0;
    // A cancelled print dialog sends no afterprint.
    const print = vi.spyOn(window, "print").mockImplementation(() => void (whilePrinting = drawnRows()));
    await userEvent.click(screen.getByRole("button", { name: "Drucken" }));
    expect(print).toHaveBeenCalledOnce();
    expect(whilePrinting).toBe(200);
    expectOnlyInView();
    expect(document.querySelector(".printout")).toBeNull();
    print.mockRestore();
  });
});

describe("PDF exports", () => {
  const exportButton = () => screen.getByRole("button", { name: "PDF Export" });

  test("the result list is proposed in the program's folder, rendered and written to the chosen path", async () => {
    showPage({});
    await screen.findByText("Recurve / Erwachsene / Weiblich");
    await userEvent.click(exportButton());
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith(`PDF gespeichert: ${chosenPath}`));
    expect(callsOf("plugin:dialog|save")).toEqual([
      {
        options: {
          defaultPath: "/opt/velmora/Gesamtauswertung_Frühjahrsturnier.pdf",
          filters: [{ name: "PDF", extensions: ["pdf"] }],
        },
      },
    ]);
    expect(vi.mocked(renderResultsPdf).mock.calls[0][0]).toMatchObject({
      tournamentId: "t-1",
      reportType: "overall",
      showFlags: false,
      flagImages: {},
      labels: { reportTypeLabel: "Gesamtauswertung", rank: "Platz", total: "Total" },
    });
    expect(callsOf("plugin:fs|write_file")).toEqual([{ path: chosenPath, data: "JVBERg==" }]);
    expect(exportButton()).toBeEnabled();
  });

  test("a cancelled dialog writes nothing and says nothing", async () => {
    showPage({ "plugin:dialog|save": () => null });
    await screen.findByText("Recurve / Erwachsene / Weiblich");
    await userEvent.click(exportButton());
    await waitFor(() => expect(exportButton()).toBeEnabled());
    expect(callsOf("plugin:dialog|save")).toHaveLength(1);
    expect(renderResultsPdf).not.toHaveBeenCalled();
    expect(callsOf("plugin:fs|write_file")).toEqual([]);
    expect(toast.success).not.toHaveBeenCalled();
    expect(toast.error).not.toHaveBeenCalled();
  });

  test("a failed write is the PDF error toast, not a success", async () => {
    showPage({
      "plugin:fs|write_file": () => {
        throw "Permission denied";
      },
    });
    await screen.findByText("Recurve / Erwachsene / Weiblich");
    await userEvent.click(exportButton());
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("PDF Fehler: Permission denied"));
    expect(toast.success).not.toHaveBeenCalled();
    expect(exportButton()).toBeEnabled();
  });

  test("certificates of a group: its first entries, named after the group; an empty group gives none", async () => {
    showPage({});
    await userEvent.click(await screen.findByRole("tab", { name: "Urkunden" }));
    const [withEntries, empty] = await screen.findAllByTestId("certificate-group");
    expect(withEntries).toHaveTextContent("Top 3: 1. Anna Schütze1, 2. Anna Schütze2");

    await userEvent.click(empty.querySelector("button")!);
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Keine Teilnehmer in dieser Klasse"));
    expect(callsOf("plugin:dialog|save")).toEqual([]);

    await userEvent.click(withEntries.querySelector("button")!);
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith(`Urkunden PDF gespeichert: ${chosenPath}`));
    expect(callsOf("plugin:dialog|save")[0]).toMatchObject({
      options: { defaultPath: "/opt/velmora/Urkunden_Recurve_Erwachsene_Weiblich.pdf" },
    });
    expect(vi.mocked(startCertificatesPdf).mock.calls[0][0]).toMatchObject({
      entries: overall.groups[0].entries,
      bowClass: "Recurve",
      ageClass: "Erwachsene",
      gender: "Weiblich",
      labels: { certificateTitle: "URKUNDE", placementSuffix: "Platz", points: "Punkte" },
    });
  });
});
