import { utils, write } from "@e965/xlsx";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { normalizeImportHeaders } from "@/pages/participants/import-rows";
import { readImportFile } from "@/pages/participants/read-import-file";
import { runImport } from "@/pages/participants/run-import";
import { answerCommands, callsOf, classRecord, country } from "./participant-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));

function xlsxOf(table: unknown[][]): Uint8Array {
  const workbook = utils.book_new();
  utils.book_append_sheet(workbook, utils.aoa_to_sheet(table), "Erste");
  utils.book_append_sheet(workbook, utils.aoa_to_sheet([["Vorname"], ["Zweites Blatt"]]), "Zweite");
  return new Uint8Array(write(workbook, { type: "array", bookType: "xlsx" }) as ArrayBuffer);
}

const encoded = (text: string) => new TextEncoder().encode(text);
const windows1252 = (text: string) => Uint8Array.from(Array.from(text, (char) => char.charCodeAt(0)));

describe("reading a file", () => {
  test("headers come from the header row, so a first row without a group keeps the column", async () => {
    const sheet = await readImportFile(
      "liste.xlsx",
      xlsxOf([
        ["FirstName", "LastName", "Group"],
        ["Anna", "Berger"],
        [],
        ["Ben", "Huber", "B"],
      ]),
    );
    expect(normalizeImportHeaders(sheet.rows, sheet.headers)).toEqual([
      { Vorname: "Anna", Nachname: "Berger" },
      { Vorname: "Ben", Nachname: "Huber", Gruppe: "B" },
    ]);
  });

  test("only the first sheet counts; columns without a header and repeated headers are left out", async () => {
    const sheet = await readImportFile(
      "liste.xlsx",
      xlsxOf([
        ["Vorname", null, "Vorname", "Lizenz"],
        ["Anna", "ohne Kopf", "zweite Spalte", true],
        [null, "nur ohne Kopf"],
      ]),
    );
    expect(sheet.headers).toEqual(["Vorname", "Lizenz"]);
    expect(sheet.rows).toEqual([{ Vorname: "Anna", Lizenz: true }]);
  });

  test.each([
    ["UTF-8", encoded("Vorname;Nachname;Land\nJürgen;Öller;Österreich\n")],
    ["Windows-1252", windows1252("Vorname;Nachname;Land\nJürgen;Öller;Österreich\n")],
  ])("a semicolon CSV in %s keeps its umlauts", async (_, bytes) => {
    const sheet = await readImportFile("liste.CSV", bytes);
    expect(sheet.rows).toEqual([{ Vorname: "Jürgen", Nachname: "Öller", Land: "Österreich" }]);
  });
});

describe("running the import", () => {
  beforeEach(() => {
    answerCommands({
      get_countries: () => [country({ id: "c-at", name: "Österreich", abbreviation: "AT" })],
      get_bow_classes: () => [1, 2, 5].map((order) => classRecord({ id: `b-${order}`, name: `B${order}`, sort_order: order })),
      get_age_classes: () => [],
      create_country: ({ data }) => country({ id: "c-new", ...(data as object) }),
      create_bow_class: ({ data }) => classRecord({ id: `b-${(data as { name: string }).name}`, ...(data as object) }),
      create_age_class: ({ data }) => classRecord({ id: `a-${(data as { name: string }).name}`, ...(data as object) }),
      import_participants: ({ participants }) => (participants as unknown[]).length,
    });
  });

  test("creates what is missing once, numbers new classes on, and skips rows without both names", async () => {
    const outcome = await runImport("t-1", [
      { Vorname: "Anna", Nachname: "Berger", Land: "AT", Bogenklasse: "Langbogen", Altersklasse: "Jugend" },
      { Nachname: "Ohne", Land: "Italien" },
      { Vorname: "Ben", Nachname: "Huber", Land: "italien", Abkürzung: "IT", Bogenklasse: "Primitiv" },
    ]);
    expect(outcome).toEqual({ imported: 2, skipped: 1 });
    expect(callsOf("create_country").map(({ data }) => data)).toEqual([{ name: "Italien", abbreviation: "ITA" }]);
    expect(callsOf("create_bow_class").map(({ data }) => data)).toEqual([
      { name: "Langbogen", sort_order: 6 },
      { name: "Primitiv", sort_order: 7 },
    ]);
    expect(callsOf("create_age_class").map(({ data }) => data)).toEqual([{ name: "Jugend", sort_order: 1 }]);
    const [{ participants }] = callsOf("import_participants") as { participants: Record<string, unknown>[] }[];
    expect(participants.map((record) => [record.first_name, record.country_id, record.bow_class_id])).toEqual([
      ["Anna", "c-at", "b-Langbogen"],
      ["Ben", "c-new", "b-Primitiv"],
    ]);
  });

  test("a file whose name columns are unknown sends an empty list and counts every row as skipped", async () => {
    const outcome = await runImport("t-1", [{ vorname: "Anna", nachname: "Berger" }, { vorname: "Ben" }]);
    expect(outcome).toEqual({ imported: 0, skipped: 2 });
    expect(callsOf("import_participants")).toEqual([{ tournamentId: "t-1", participants: [] }]);
  });
});
