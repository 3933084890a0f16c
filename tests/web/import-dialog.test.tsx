import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { read, utils, write } from "@e965/xlsx";
import { toast } from "sonner";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { onParticipantsChanged } from "@/api/participant-changes";
import { ImportDialog } from "@/pages/participants/import-dialog";
import { i18n } from "@/shell/i18n";
import { answerCommands, callsOf, participant, type CommandHandler } from "./participant-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("@/pages/participants/open-import-worker", async (importOriginal) => ({
  ...(await importOriginal<typeof import("@/pages/participants/open-import-worker")>()),
  openImportWorker: (await import("./participant-fixture")).inThreadImportWorker,
}));
vi.mock("sonner", () => ({ toast: { success: vi.fn(), error: vi.fn(), warning: vi.fn() } }));

function spreadsheetFile(table: unknown[][], name = "liste.xlsx"): File {
  const workbook = utils.book_new();
  utils.book_append_sheet(workbook, utils.aoa_to_sheet(table), "Blatt");
  return new File([write(workbook, { type: "array", bookType: "xlsx" }) as ArrayBuffer], name);
}

const sevenRows = [
  ["Vorname", "Nachname", "Lizenz", "Gast"],
  ["anna", "BERGER", "ja", "x"],
  ["Ben", "Huber"],
  ["Cora", "Zeller"],
  ["Dana", "Roth"],
  ["Emil", "Frank"],
  ["", "Ohne"],
  ["Gina", "Lang"],
];

const importCommands: Record<string, CommandHandler> = {
  get_participants: () => [participant({ first_name: "Anna", last_name: "Berger" })],
  get_countries: () => [],
  get_bow_classes: () => [],
  get_age_classes: () => [],
  import_participants: ({ participants }) => (participants as unknown[]).length,
};

function renderDialog() {
  const onOpenChange = vi.fn();
  const onSuccess = vi.fn();
  render(<ImportDialog open tournamentId="t-1" onOpenChange={onOpenChange} onSuccess={onSuccess} />);
  return { onOpenChange, onSuccess, user: userEvent.setup({ delay: null }) };
}

const choose = (file: File) => fireEvent.change(screen.getByTestId("import-file"), { target: { files: [file] } });

beforeEach(() => {
  vi.mocked(toast.success).mockClear();
  vi.mocked(toast.warning).mockClear();
  vi.mocked(toast.error).mockClear();
});

describe("preview and import", () => {
  test("seven rows: five in the preview, a line for two more, one duplicate, and the count on the button", async () => {
    answerCommands(importCommands);
    renderDialog();
    choose(spreadsheetFile(sevenRows));
    expect(await screen.findByRole("button", { name: "Importieren (7)" })).toBeEnabled();
    expect(screen.getAllByRole("row")).toHaveLength(6);
    expect(screen.getByText("... 2 Einträge")).toBeInTheDocument();
    expect(screen.getByText("1 Duplikate")).toBeInTheDocument();
    expect(screen.getByText("7 Einträge")).toBeInTheDocument();
    expect(screen.getByText("liste.xlsx")).toBeInTheDocument();
  });

  // What the bytes are decides how they are read, whatever the name ends in.
  test.each([
    ["a workbook named as text", spreadsheetFile(sevenRows, "liste.csv")],
    ["a text table named as a workbook", new File(["Vorname;Nachname\nAnna;Berger\nBen;Huber\n"], "liste.xlsx")],
  ])("%s is read by its content", async (_, file) => {
    answerCommands(importCommands);
    renderDialog();
    choose(file);
    expect(await screen.findByText("Huber")).toBeInTheDocument();
    expect(toast.error).not.toHaveBeenCalled();
  });

  test("imports the named rows, warns about the skipped one, tells the kept lists, clears and closes", async () => {
    answerCommands(importCommands);
    const changed = vi.fn();
    const stopListening = onParticipantsChanged(changed);
    const { onOpenChange, onSuccess, user } = renderDialog();
    choose(spreadsheetFile(sevenRows));
    await user.click(await screen.findByRole("button", { name: "Importieren (7)" }));
    await waitFor(() => expect(onSuccess).toHaveBeenCalled());
    stopListening();
    expect(changed).toHaveBeenCalledOnce();
    expect(toast.success).toHaveBeenCalledWith("6 Teilnehmer erfolgreich importiert");
    expect(toast.warning).toHaveBeenCalledWith("1 Zeilen übersprungen (Name fehlt)");
    expect(onOpenChange).toHaveBeenCalledWith(false);
    const [{ participants }] = callsOf("import_participants") as { participants: Record<string, unknown>[] }[];
    expect(participants[0]).toMatchObject({ first_name: "anna", has_license: true, is_guest: true, is_paid: false });
    // The dialog clears itself in the render after the import's answer.
    await waitFor(() => expect(screen.queryByText("liste.xlsx")).not.toBeInTheDocument());
  });

  test.each([
    ["de", "14.02.2014"],
    ["en", "2014-02-14"],
  ])("the preview shows Excel's short date as a PC of the interface language %s does", async (language, shown) => {
    answerCommands(importCommands);
    await i18n.changeLanguage(language);
    try {
      renderDialog();
      choose(spreadsheetFile([["Vorname", "Nachname", "Gruppe"], ["Anna", "Berger", { t: "n", v: 41684, z: "m/d/yy" }]]));
      expect(await screen.findByText(shown)).toBeInTheDocument();
    } finally {
      await i18n.changeLanguage("de");
    }
  });

  test.each([
    {
      error: "database is locked",
      shown: [
        "Fehler beim Import: Die Datenbank wird von einem anderen Programm benutzt (etwa einem zweiten Velmora), daher wurde nichts gespeichert. Schließe das andere Programm und versuche es erneut.",
        { description: "database is locked" },
      ],
    },
    { error: "CHECK constraint failed: participants", shown: ["Fehler beim Import: CHECK constraint failed: participants"] },
  ])("a failing import ($error) keeps the rows and says why in the program's words", async ({ error, shown }) => {
    answerCommands({
      ...importCommands,
      import_participants: () => {
        throw error;
      },
    });
    const { onOpenChange, user } = renderDialog();
    choose(spreadsheetFile(sevenRows));
    await user.click(await screen.findByRole("button", { name: "Importieren (7)" }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledExactlyOnceWith(...shown));
    expect(onOpenChange).not.toHaveBeenCalled();
    expect(screen.getByRole("button", { name: "Importieren (7)" })).toBeEnabled();
  });

  const picture = new File([Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0])], "bild.xlsx");
  const damaged = new File([Uint8Array.from([0x50, 0x4b, 0x03, 0x04, 0, 0, 0, 0])], "kaputt.xlsx");
  const lockedDatabase: CommandHandler = () => {
    throw "database is locked";
  };
  test.each([
    ["the existing participants cannot be read", spreadsheetFile(sevenRows), lockedDatabase, "database is locked"],
    ["the file is empty", new File([], "leer.csv"), importCommands.get_participants, "Die Datei enthält keine Datenzeilen"],
    ["the file is no spreadsheet", picture, importCommands.get_participants, "Die Datei ist keine Tabelle (.xlsx, .xls oder .csv)"],
    [
      "the reader fails on the file",
      damaged,
      importCommands.get_participants,
      "Die Datei lässt sich nicht als Tabelle lesen (.xlsx, .xls oder .csv): sie ist beschädigt oder unvollständig",
    ],
    [
      "a cell is longer than any spreadsheet keeps",
      new File([`Vorname;Nachname\n${"x".repeat(32_768)};Berger\n`], "lang.csv"),
      importCommands.get_participants,
      "Die Datei lässt sich nicht als Tabelle lesen (.xlsx, .xls oder .csv): eine ihrer Zellen hat mehr als 32.767 Zeichen",
    ],
  ])("when %s, the import error says why, and no rows are loaded while the file name stays", async (_, file, getParticipants, detail) => {
    answerCommands({ ...importCommands, get_participants: getParticipants });
    renderDialog();
    choose(file);
    await waitFor(() => expect(toast.error).toHaveBeenCalledExactlyOnceWith("Fehler beim Import", { description: detail }));
    expect(screen.getByRole("button", { name: "Importieren (0)" })).toBeDisabled();
    expect(screen.getByText(file.name)).toBeInTheDocument();
  });
});

describe("reads that do not end in a preview", () => {
  const never = () => new Promise<never>(() => undefined);

  test.each([
    ["de", "Fehler beim Import", "Die Datei lässt sich nicht als Tabelle lesen (.xlsx, .xls oder .csv): sie ist größer als 16 MB"],
    ["en", "Import failed", "The file cannot be read as a spreadsheet (.xlsx, .xls or .csv): it is larger than 16 MB"],
  ])("a file beyond the size bound is refused in %s before it is read", async (language, title, detail) => {
    answerCommands(importCommands);
    await i18n.changeLanguage(language);
    try {
      renderDialog();
      choose(new File([new Uint8Array(16 * 1024 * 1024 + 1)], "riesig.csv"));
      await waitFor(() => expect(toast.error).toHaveBeenCalledExactlyOnceWith(title, { description: detail }));
    } finally {
      await i18n.changeLanguage("de");
    }
    expect(callsOf("get_participants")).toEqual([]);
  });

  test("the reader's own words for a damaged file go to the console, not to the dialog", async () => {
    answerCommands(importCommands);
    const console = vi.spyOn(globalThis.console, "error").mockImplementation(() => undefined);
    try {
      renderDialog();
      choose(new File([Uint8Array.from([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1, 0, 0, 0, 0])], "kaputt.xls"));
      await waitFor(() => expect(toast.error).toHaveBeenCalledOnce());
      expect(console).toHaveBeenCalledWith(expect.stringMatching(/^the import refused the file: the file is shorter than its header/));
    } finally {
      console.mockRestore();
    }
    expect(vi.mocked(toast.error).mock.calls[0][1]).toEqual({
      description: "Die Datei lässt sich nicht als Tabelle lesen (.xlsx, .xls oder .csv): sie ist beschädigt oder unvollständig",
    });
  });

  test("closing the dialog while a file is read ends the read without a message", async () => {
    answerCommands({ ...importCommands, get_participants: never });
    const { onOpenChange, user } = renderDialog();
    choose(spreadsheetFile(sevenRows));
    expect(await screen.findByText("Datei wird gelesen...")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Abbrechen" }));
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(screen.queryByText("Datei wird gelesen...")).not.toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Datei auswählen" })).toBeEnabled();
    expect(toast.error).not.toHaveBeenCalled();
  });

  test("a read that takes longer than its bound is ended and refused", async () => {
    answerCommands({ ...importCommands, get_participants: never });
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      renderDialog();
      choose(spreadsheetFile(sevenRows));
      await vi.advanceTimersByTimeAsync(45_000);
    } finally {
      vi.useRealTimers();
    }
    await waitFor(() =>
      expect(toast.error).toHaveBeenCalledExactlyOnceWith("Fehler beim Import", {
        description: "Die Datei lässt sich nicht als Tabelle lesen (.xlsx, .xls oder .csv): sie ließ sich nicht in 45 Sekunden lesen",
      }),
    );
    expect(screen.queryByText("Datei wird gelesen...")).not.toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Importieren (0)" })).toBeDisabled();
  });
});

test("the English template is proposed as Participants_Template.xlsx with its two sheets", async () => {
  answerCommands({
    get_exe_dir: () => "/opt/velmora",
    "plugin:dialog|save": () => "/tmp/vorlage.xlsx",
    "plugin:fs|write_file": () => null,
  });
  await i18n.changeLanguage("en");
  try {
    const { user } = renderDialog();
    await user.click(screen.getByRole("button", { name: "Download template" }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Success"));
  } finally {
    await i18n.changeLanguage("de");
  }
  const [dialog] = callsOf("plugin:dialog|save") as { options: { title: string; defaultPath: string } }[];
  expect(dialog.options).toMatchObject({ title: "Download template", defaultPath: "/opt/velmora/Participants_Template.xlsx" });
  const [written] = callsOf("plugin:fs|write_file") as { data: string }[];
  const workbook = read(written.data, { type: "base64" });
  expect(workbook.SheetNames).toEqual(["Participants", "Instructions"]);
  const [headers, ...samples] = utils.sheet_to_json<string[]>(workbook.Sheets.Participants, { header: 1 });
  expect(headers).toHaveLength(12);
  expect(samples).toHaveLength(3);
  expect(utils.sheet_to_json(workbook.Sheets.Instructions, { header: 1, blankrows: true })).toHaveLength(24);
});
