import { readFileSync } from "node:fs";
import { join } from "node:path";
import { CFB, read, utils, write } from "@e965/xlsx";
import { strFromU8, strToU8, unzipSync, zipSync } from "fflate";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { spellOutAstralReferences } from "@/pages/participants/character-references";
import { streamForFirstSheet } from "@/pages/participants/first-sheet-records";
import { normalizeImportHeaders, type ImportRow } from "@/pages/participants/import-rows";
import { readImportFile } from "@/pages/participants/read-import-file";
import type { Language } from "@/shell/i18n";
import { answerCommands, callsOf, classRecord, country, inThreadImportWorker } from "./participant-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));

function xlsxOf(table: unknown[][]): Uint8Array {
  const workbook = utils.book_new();
  utils.book_append_sheet(workbook, utils.aoa_to_sheet(table), "Erste");
  utils.book_append_sheet(workbook, utils.aoa_to_sheet([["Vorname"], ["Zweites Blatt"]]), "Zweite");
  return new Uint8Array(write(workbook, { type: "array", bookType: "xlsx" }) as ArrayBuffer);
}

function xlsOf(table: unknown[][]): Uint8Array {
  const workbook = utils.book_new();
  utils.book_append_sheet(workbook, utils.aoa_to_sheet(table), "Erste");
  return new Uint8Array(write(workbook, { type: "array", bookType: "xls" }) as ArrayBuffer);
}

// The workbook of the table with its first sheet's XML changed, packed again.
function xlsxWithSheet(table: unknown[][], change: (xml: string) => string): Uint8Array {
  const parts = unzipSync(xlsxOf(table));
  parts["xl/worksheets/sheet1.xml"] = strToU8(change(strFromU8(parts["xl/worksheets/sheet1.xml"])));
  return zipSync(parts, { level: 1 });
}

// The .xls of the table with its workbook stream changed, in the same compound file.
function xlsWithStream(table: unknown[][], change: (stream: Uint8Array) => Uint8Array): Uint8Array {
  const container = CFB.read(xlsOf(table), { type: "buffer" });
  const stream = CFB.find(container, "/Workbook")!;
  stream.content = change(Uint8Array.from(stream.content as Uint8Array));
  stream.size = stream.content.length;
  return new Uint8Array(CFB.write(container, { type: "array" }) as ArrayBuffer);
}

const fixture = (name: string) => new Uint8Array(readFileSync(join(__dirname, "..", "fixtures", "import", name)));
// Day 0 is 1 January 1904; a negative day, which Excel shows as "####", keeps its number.
const macRowsOf1904 = [
  { Vorname: "Anna", Nachname: "Mac", Gruppe: "01.03.2026", Verein: "02.01.2021", Notiz: -3 },
  { Vorname: "Ben", Nachname: "Mac", Gruppe: "01.03.2026 12:30", Verein: "01.01.1904" },
];
const encoded = (text: string) => new TextEncoder().encode(text);

async function sheetOf(bytes: Uint8Array, language: Language = "de") {
  const reading = await readImportFile(bytes, language);
  if (reading.kind !== "sheet") throw new Error(`no sheet: ${JSON.stringify(reading)}`);
  return reading.sheet;
}

describe("reading a file", () => {
  test("headers come from the header row, so a first row without a group keeps the column", async () => {
    const sheet = await sheetOf(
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
    const sheet = await sheetOf(
      xlsxOf([
        ["Vorname", null, "Vorname", "Lizenz"],
        ["Anna", "ohne Kopf", "zweite Spalte", true],
        [null, "nur ohne Kopf"],
      ]),
    );
    expect(sheet.headers).toEqual(["Vorname", "Lizenz"]);
    expect(sheet.rows).toEqual([{ Vorname: "Anna", Lizenz: true }]);
  });

  // openpyxl writes every character outside ASCII as a numeric reference, those above U+FFFF included.
  test("a workbook written by openpyxl keeps every character, in the header row and in the cells", async () => {
    const sheet = await sheetOf(fixture("participants-openpyxl.xlsx"));
    expect(sheet.headers).toEqual(["Vorname", "Nachname", "Verein", "Land", "Kürzel", "Bogenklasse", "Gruppe", "Bezahlt", "Notiz 🎯 ß"]);
    expect(sheet.rows).toEqual([
      { Vorname: "Łukasz 🎯", Nachname: "Wójcik", Verein: "Łucznicy Łódź 🏹", Land: "Polska", Kürzel: "PL", Bogenklasse: "Langbogen 🏹", Gruppe: "Grüppchen ß", Bezahlt: true, "Notiz 🎯 ß": "é" },
      { Vorname: "Zoé", Nachname: "Straße", Verein: "BSV Café", Land: "Österreich", Kürzel: "AT", Bogenklasse: "Recurve", Gruppe: "05", Bezahlt: "ja" },
      { Vorname: "小龍", Nachname: "李", Verein: "武館 🏹", Land: "中国", Kürzel: "CN", Bogenklasse: "Compound", Gruppe: 7, "Notiz 🎯 ß": "𠮷" },
      { Vorname: "𠮷乃", Nachname: "𠮷野", Verein: "𠮷野家 🎯", Land: "日本", Kürzel: "JP", Bogenklasse: "Langbogen 🏹", Bezahlt: "nein" },
    ]);
  });

  test("a CSV cell is its text as written, whatever it looks like, also from a Windows-1252 file", async () => {
    const sheet = await sheetOf(fixture("participants-windows-1252.csv"));
    expect(sheet.rows).toEqual([
      { Vorname: "Renée", Nachname: "FALSE", Verein: "12:30", Gruppe: "05", Bogenklasse: "Blankbogen", Bezahlt: "ja" },
      { Vorname: "Šárka", Nachname: "Weiß", Verein: "SV € Süd", Gruppe: "1,5", Bogenklasse: "TRUE" },
      { Vorname: "Jürgen", Nachname: "Œlmann", Verein: "„Die Pfeile“", Gruppe: "00", Bogenklasse: "Blankbogen", Bezahlt: "1" },
      { Vorname: "Françoise", Nachname: "0", Verein: "1.2", Gruppe: "2026-03-01", Bogenklasse: "=1+1", Bezahlt: "x" },
    ]);
  });

  const unicodeRows = [
    { Vorname: "Łukasz 🎯", Nachname: "Wójcik", Verein: "Τοξότες Αθήνας", Gruppe: "05" },
    { Vorname: "Анна", Nachname: "Смирнова", Verein: "弓道会", Gruppe: "1,5" },
  ];
  // Dates as their number format shows them; a plain number stays a number.
  const dateRows = [
    { Vorname: "Anna", Nachname: "Datum", Gruppe: "01.03.2026", Verein: "01.03.2026 12:30", Notiz: "08:15" },
    { Vorname: "Ben", Nachname: "Zahl", Gruppe: 46082, Verein: 1.5 },
  ];
  const lineBreakRows = [
    { Vorname: "Anna", Nachname: "Berger", Verein: "SV Nord\nAbteilung 3D", Notiz: "erste Zeile\n\ndritte Zeile" },
    { Vorname: "Ben", Nachname: "Huber", Verein: "BSV", Notiz: "ohne Umbruch" },
  ];
  test.each<[string, Uint8Array, ImportRow[]]>([
    ["a UTF-8 text with its mark", encoded("\uFEFFVorname;Nachname\n𠮷乃;Łukasz 🎯\n"), [{ Vorname: "𠮷乃", Nachname: "Łukasz 🎯" }]],
    ["LibreOffice's Unicode text, little endian", fixture("participants-utf-16le.csv"), unicodeRows],
    ["the same, big endian", fixture("participants-utf-16be.csv"), unicodeRows],
    ["an openpyxl workbook with date, date-and-time and time cells", fixture("participants-dates.xlsx"), dateRows],
    [
      "an Excel 95 workbook from Gnumeric, in code page 1252",
      fixture("participants-excel95.xls"),
      [
        { Vorname: "Šárka", Nachname: "Šimek", Verein: "„Die Pfeile“", Gruppe: "01.03.2026" },
        { Vorname: "Zoë", Nachname: "O’Brien", Verein: "‘Robin’ & Co € ß", Gruppe: "A" },
      ],
    ],
    ["a CSV with CR LF inside quoted cells, written by Python's csv module on Windows", fixture("participants-line-breaks.csv"), lineBreakRows],
  ])("%s is read as the program that wrote it shows it", async (_, bytes, rows) => {
    expect((await sheetOf(bytes)).rows).toEqual(rows);
  });

  const utf16 = (text: string, bigEndian: boolean) =>
    Uint8Array.from([...text].flatMap((character) => {
      const unit = character.charCodeAt(0);
      return bigEndian ? [unit >> 8, unit & 0xff] : [unit & 0xff, unit >> 8];
    }));
  const numbered = [{ "<Nr>": "1", Vorname: "Anna", Nachname: "Berger" }];
  test.each<[string, Uint8Array, ImportRow[]]>([
    ["a CSV whose first cell begins with <", encoded("<Nr>,Vorname,Nachname\n1,Anna,Berger\n"), numbered],
    ["the same after a blank line and with its mark", encoded("\uFEFF\n<Nr>;Vorname;Nachname\n1;Anna;Berger\n"), numbered],
    ["a UTF-16 CSV without its mark, little endian", utf16("Vorname;Nachname\nJürgen;Weiß\n", false), [{ Vorname: "Jürgen", Nachname: "Weiß" }]],
    ["the same, big endian", utf16("Vorname\tNachname\nЁлка;Weiß\n".replace(";", "\t"), true), [{ Vorname: "Ёлка", Nachname: "Weiß" }]],
    [
      "an HTML table saved as a workbook",
      encoded("<html><body><table><tr><td>Vorname</td><td>Nachname</td></tr><tr><td>Anna</td><td>Berger</td></tr></table></body></html>"),
      [{ Vorname: "Anna", Nachname: "Berger" }],
    ],
  ])("%s is read as the spreadsheet programs read it", async (_, bytes, rows) => {
    expect((await sheetOf(bytes)).rows).toEqual(rows);
  });

  test.each([
    ["an openpyxl workbook", "participants-1904.xlsx"],
    ["an Excel 97 workbook from Gnumeric", "participants-1904.xls"],
  ])("%s in the 1904 date system shows its dates as written", async (_, name) => {
    expect((await sheetOf(fixture(name))).rows).toEqual(macRowsOf1904);
  });

  // The short date, the date and time, the system's long date and time: Excel
  // shows them in the PC's regional form. Days outside 1900 to 9999 keep their number.
  test.each<[Language, ImportRow]>([
    ["de", { Gruppe: "14.02.2014", Verein: "14.02.2014 13:30", Notiz: "Freitag, 14. Februar 2014", Land: "13:30:00" }],
    ["en", { Gruppe: "2014-02-14", Verein: "2014-02-14 13:30", Notiz: "Friday, February 14, 2014", Land: "1:30:00 PM" }],
  ])("regional date formats read in the interface language %s", async (language, shown) => {
    expect((await sheetOf(fixture("participants-regional-dates.xlsx"), language)).rows).toEqual([
      { Vorname: "Anna", Nachname: "Region", ...shown },
      { Vorname: "Ben", Nachname: "Region", Gruppe: -1, Verein: 2958466 },
    ]);
  });

  const pdf = Uint8Array.from([...encoded("%PDF-1.4\n1 0 obj\n<< /Length 4 /Filter /FlateDecode >>\nstream\n"), 0x78, 0x9c, 0x03, 0x00]);
  test.each([
    ["an empty file", new Uint8Array(0), { kind: "empty" }],
    ["a header row alone", encoded("Vorname;Nachname\n;\n"), { kind: "empty" }],
    ["a PDF", pdf, { kind: "noSpreadsheet" }],
    ["a program", Uint8Array.from([0x4d, 0x5a, 0x90, 0x00, 0x03, 0x00]), { kind: "noSpreadsheet" }],
    ["a picture", Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0]), { kind: "noSpreadsheet" }],
    ["a damaged zip", Uint8Array.from([0x50, 0x4b, 0x03, 0x04, 0, 0, 0, 0]), { kind: "unreadable", reason: "damaged" }],
    ["a cut-off workbook", fixture("participants-dates.xlsx").slice(0, 1024), { kind: "unreadable", reason: "damaged" }],
  ])("%s gives no rows and says why", async (_, bytes, expected) => {
    expect(await readImportFile(bytes, "de")).toMatchObject(expected);
  });
});

const twoNames = [
  ["Vorname", "Nachname"],
  ["Anna", "Berger"],
  ["Ben", "Huber"],
];
const twoRows = [
  { Vorname: "Anna", Nachname: "Berger" },
  { Vorname: "Ben", Nachname: "Huber" },
];

describe("files beyond what a participant list holds", () => {
  test.each<[string, () => Uint8Array, string]>([
    // 70 MB of blanks, packed into some 70 KB.
    ["a sheet that unpacks beyond the bound", () => xlsxWithSheet(twoNames, (xml) => xml.replace("</worksheet>", `${" ".repeat(70 << 20)}</worksheet>`)), "unpackedMegabytes"],
    ["a cell longer than Excel keeps", () => xlsxWithSheet(twoNames, (xml) => xml.replace("<v>Anna</v>", `<v>${"x".repeat(32_768)}</v>`)), "cellCharacters"],
    ["a CSV whose stray quote makes the rest of the file one cell", () => encoded(`Vorname;Nachname\n"Anna;Berger\n${"Ben;Huber\n".repeat(4000)}`), "cellCharacters"],
    ["more rows than the bound", () => encoded(`Vorname\n${"x\n".repeat(50_000)}`), "rows"],
    ["more filled cells than the bound", () => encoded(`${"1;".repeat(1_500)}\n`.repeat(1_001)), "cells"],
  ])("%s is refused for that bound", async (_, bytes, bound) => {
    expect(await readImportFile(bytes(), "de")).toMatchObject({ kind: "unreadable", reason: bound });
  });

  // Walking the claimed range took hours; the cells themselves are what counts.
  test("a sheet that claims the whole grid gives its own rows", async () => {
    const lying = xlsxWithSheet(twoNames, (xml) => xml.replace(/<dimension ref="[^"]*"\/>/, '<dimension ref="A1:XFD1048576"/>'));
    expect(strFromU8(unzipSync(lying)["xl/worksheets/sheet1.xml"])).toContain("A1:XFD1048576");
    expect((await sheetOf(lying)).rows).toEqual(twoRows);
  });

  test("a list of 20,000 rows of twelve columns is read whole", async () => {
    const header = ["Vorname", "Nachname", "Verein", "Geschlecht", "Land", "Abkürzung", "Bogenklasse", "Altersklasse", "Gruppe", "Lizenz", "Gast", "Bezahlt"];
    const rows = Array.from({ length: 20_000 }, (_, index) => header.map((column) => `${column} ${index}`));
    const sheet = await sheetOf(xlsxOf([header, ...rows]));
    expect(sheet.rows).toHaveLength(20_000);
    expect(sheet.rows[19_999].Bezahlt).toBe("Bezahlt 19999");
  });
});

describe("what the reader takes in", () => {
  // A workbook whose shared strings are far more than its first sheet uses:
  // those of a second sheet, and `unused` more that no sheet uses.
  function workbookWithStrings(unused: number): Uint8Array {
    const workbook = utils.book_new();
    utils.book_append_sheet(workbook, utils.aoa_to_sheet([["Vorname", "Nachname"], ["Anna", "Berger"], ["Ben", "Berger"]]), "Erste");
    utils.book_append_sheet(workbook, utils.aoa_to_sheet([["Zweites", "Blatt"]]), "Zweite");
    const parts = unzipSync(new Uint8Array(write(workbook, { type: "array", bookType: "xlsx", bookSST: true }) as ArrayBuffer));
    const strings = strFromU8(parts["xl/sharedStrings.xml"]);
    const more = Array.from({ length: unused }, (_, index) => `<si><t>Ungenutzt ${index}</t></si>`).join("");
    parts["xl/sharedStrings.xml"] = strToU8(strings.replace("</sst>", `${more}</sst>`));
    return zipSync(parts, { level: 1 });
  }

  test("shared strings far more than the first sheet uses leave its rows as written", async () => {
    expect((await sheetOf(workbookWithStrings(100_000))).rows).toEqual([
      { Vorname: "Anna", Nachname: "Berger" },
      { Vorname: "Ben", Nachname: "Berger" },
    ]);
  });

  test("cell formats far more than the first sheet uses leave its dates as written", async () => {
    const parts = unzipSync(fixture("participants-dates.xlsx"));
    const styles = strFromU8(parts["xl/styles.xml"]);
    const formats = Array.from({ length: 50_000 }, (_, index) => `<numFmt numFmtId="${200 + index}" formatCode="0.${index}"/>`);
    const cellFormats = Array.from({ length: 50_000 }, (_, index) => `<xf numFmtId="${200 + index}" fontId="0"/>`);
    parts["xl/styles.xml"] = strToU8(
      styles
        .replace(/<numFmts[^>]*>/, (tag) => `${tag}${formats.join("")}`)
        .replace("</cellXfs>", `${cellFormats.join("")}</cellXfs>`),
    );
    expect((await sheetOf(zipSync(parts))).rows).toEqual((await sheetOf(fixture("participants-dates.xlsx"))).rows);
  });
});

// A workbook of one sheet written by hand, for what no writer at hand makes.
interface HandMade {
  sheet: string;
  strings?: string;
  // The cell formats' number formats, and the number formats written down.
  cellFormats?: number[];
  numberFormats?: Record<number, string>;
  date1904?: boolean;
}

const spreadsheetMl = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"';
const relationship = (id: string, type: string, target: string) =>
  `<Relationship Id="${id}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/${type}" Target="${target}"/>`;

function handMadeXlsx({ sheet, strings, cellFormats = [0], numberFormats = {}, date1904 = false }: HandMade): Uint8Array {
  const formats = Object.entries(numberFormats).map(([id, code]) => `<numFmt numFmtId="${id}" formatCode="${code}"/>`);
  const parts: Record<string, string> = {
    "[Content_Types].xml":
      '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' +
      '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' +
      '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>' +
      '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>',
    "xl/workbook.xml":
      `<workbook ${spreadsheetMl} xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">` +
      `<workbookPr date1904="${date1904 ? 1 : 0}"/><sheets><sheet name="Erste" sheetId="1" r:id="rId1"/></sheets></workbook>`,
    "xl/_rels/workbook.xml.rels":
      '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      `${relationship("rId1", "worksheet", "worksheets/sheet1.xml")}${relationship("rId2", "styles", "styles.xml")}` +
      `${strings === undefined ? "" : relationship("rId3", "sharedStrings", "sharedStrings.xml")}</Relationships>`,
    "xl/worksheets/sheet1.xml": `<worksheet ${spreadsheetMl}><sheetData>${sheet}</sheetData></worksheet>`,
    "xl/styles.xml":
      `<styleSheet ${spreadsheetMl}><numFmts>${formats.join("")}</numFmts>` +
      `<cellXfs>${cellFormats.map((id) => `<xf numFmtId="${id}"/>`).join("")}</cellXfs></styleSheet>`,
  };
  if (strings !== undefined) parts["xl/sharedStrings.xml"] = `<sst ${spreadsheetMl}>${strings}</sst>`;
  return zipSync(Object.fromEntries(Object.entries(parts).map(([name, text]) => [name, strToU8(text)])));
}

const inline = (reference: string, text: string) => `<c r="${reference}" t="inlineStr"><is><t>${text}</t></is></c>`;
const header = `<row r="1">${inline("A1", "Vorname")}${inline("B1", "Nachname")}${inline("C1", "Verein")}</row>`;

// Each sheet gives the rows the library's reading of it gives.
describe("the first sheet of an .xlsx, read as it is unpacked", () => {
  test.each<[string, HandMade, ImportRow[]]>([
    [
      "shared strings, plain and of rich-text runs, without their phonetic runs",
      {
        strings:
          "<si><t>Vorname</t></si><si><t>Nachname</t></si>" +
          '<si><r><rPr><b/></rPr><t>An</t></r><r><t xml:space="preserve">na </t></r><rPh sb="0" eb="1"><t>アンナ</t></rPh></si>' +
          "<si><t>M&#252;ller &amp; S&#xF6;hne &#x1F3AF;</t><phoneticPr fontId=\"1\"/></si>",
        sheet: '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row><row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>3</v></c></row>',
      },
      [{ Vorname: "Anna ", Nachname: "Müller & Söhne 🎯" }],
    ],
    [
      "inline strings with references, Excel's escapes and a CDATA section",
      { sheet: `${header}<row r="2">${inline("A2", "Zo&#233; &lt;3&gt;")}${inline("B2", "Zeile_x000D_\nzwei")}<c r="C2" t="inlineStr"><is><t><![CDATA[<b>&amp;</b>]]></t></is></c></row>` },
      [{ Vorname: "Zoé <3>", Nachname: "Zeile\nzwei", Verein: "<b>&amp;</b>" }],
    ],
    [
      "dates by a built-in and a written format, a time, and a number of another format",
      {
        cellFormats: [0, 14, 164, 20, 2],
        numberFormats: { 164: "dd/mm/yyyy hh:mm" },
        sheet: `${header}<row r="2"><c r="A2" s="1"><v>46082</v></c><c r="B2" s="2"><v>46082.5208333333</v></c><c r="C2" s="3"><v>0.3125</v></c></row><row r="3"><c r="A3" s="4"><v>1.5</v></c><c r="B3" s="9"><v>46082</v></c></row>`,
      },
      [
        { Vorname: "01.03.2026", Nachname: "01.03.2026 12:30", Verein: "7:30" },
        { Vorname: 1.5, Nachname: 46082 },
      ],
    ],
    [
      "dates written as such, shown by their format",
      {
        cellFormats: [0, 14, 22],
        sheet: `${header}<row r="2"><c r="A2" t="d" s="1"><v>2026-03-01</v></c><c r="B2" t="d"><v>2026-03-01</v></c><c r="C2" t="d" s="2"><v>2026-03-01T12:30:00</v></c></row>`,
      },
      [{ Vorname: "01.03.2026", Nachname: 46082, Verein: "01.03.2026 12:30" }],
    ],
    [
      "a time written alone, a text that is no date, and a shared string's cell without its number, which hold none but the time",
      {
        cellFormats: [0, 20],
        sheet: `${header}<row r="2"><c r="A2" t="d" s="1"><v>12:30:00</v></c><c r="B2" t="d"><v>kein Datum</v></c><c r="C2" t="s"><v></v></c></row><row r="3">${inline("A3", "Ben")}</row>`,
      },
      [{ Vorname: "12:30" }, { Vorname: "Ben" }],
    ],
    [
      "the 1904 date system",
      { cellFormats: [0, 14], date1904: true, sheet: `${header}<row r="2"><c r="A2" s="1"><v>44620</v></c>${inline("B2", "Mac")}</row>` },
      [{ Vorname: "01.03.2026", Nachname: "Mac" }],
    ],
    [
      "truth values, an error, a formula's text, and a formula without its value, which holds none",
      {
        sheet: `${header}<row r="2"><c r="A2" t="b"><v>1</v></c><c r="B2" t="b"><v>0</v></c><c r="C2" t="e"><v>#N/A</v></c></row><row r="3"><c r="A3" t="str"><f>A1</f><v>Vor &amp; Nach</v></c><c r="B3"><f>1+1</f></c></row>`,
      },
      [{ Vorname: true, Nachname: false }, { Vorname: "Vor & Nach" }],
    ],
    [
      "empty cells, and gaps between columns and rows",
      {
        sheet: `<row r="2">${inline("A2", "Vorname")}${inline("C2", "Nachname")}<c r="D2"/></row><row r="4"><c r="A4" t="inlineStr"><is><t></t></is></c>${inline("C4", "Berger")}<c r="B4"><v></v></c></row><row r="9">${inline("A9", "Ben")}${inline("E9", "ohne Kopf")}</row>`,
      },
      [{ Nachname: "Berger" }, { Vorname: "Ben" }],
    ],
    [
      "rows and cells without their places, which follow the ones before",
      { sheet: `${header}<row><c t="inlineStr"><is><t>Anna</t></is></c><c r="C2"><v>3</v></c><c><v>4</v></c></row><row>${inline("B3", "Huber")}</row>` },
      [{ Vorname: "Anna", Verein: 3 }, { Nachname: "Huber" }],
    ],
  ])("%s", async (_, workbook, rows) => {
    expect((await sheetOf(handMadeXlsx(workbook))).rows).toEqual(rows);
  });

  const long = "x".repeat(40_000);
  test.each<[string, HandMade, object]>([
    ["an inline string longer than Excel keeps", { sheet: `${header}<row r="2">${inline("A2", long)}</row>` }, { kind: "unreadable", reason: "cellCharacters" }],
    [
      "a shared string longer than Excel keeps, named by a cell",
      { strings: `<si><t>Vorname</t></si><si><t>${long}</t></si>`, sheet: '<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2"><c r="A2" t="s"><v>1</v></c></row>' },
      { kind: "unreadable", reason: "cellCharacters" },
    ],
    [
      "a cell naming a shared string the table lacks",
      { strings: "<si><t>Vorname</t></si>", sheet: '<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2"><c r="A2" t="s"><v>7</v></c></row>' },
      { kind: "unreadable", reason: "damaged" },
    ],
    ["a sheet part the package lacks", { sheet: "" }, { kind: "unreadable", reason: "damaged" }],
  ])("%s is refused", async (name, workbook, expected) => {
    const bytes = handMadeXlsx(workbook);
    const parts = unzipSync(bytes);
    if (workbook.sheet === "") delete parts["xl/worksheets/sheet1.xml"];
    expect(await readImportFile(zipSync(parts), "de")).toMatchObject(expected);
  });

  // The package's names are compared without regard to case, and a backslash is a "/".
  test.each<[string, (parts: Record<string, Uint8Array>) => void]>([
    ["named in another case than its relationship", (parts) => {
      parts["xl/worksheets/Sheet1.xml"] = parts["xl/worksheets/sheet1.xml"];
      delete parts["xl/worksheets/sheet1.xml"];
    }],
    ["named by its relationship with a backslash", (parts) => {
      const relationships = "xl/_rels/workbook.xml.rels";
      parts[relationships] = strToU8(strFromU8(parts[relationships]).replace("worksheets/sheet1.xml", "worksheets\\sheet1.xml"));
    }],
  ])("a sheet part %s is found", async (_, change) => {
    const parts = unzipSync(handMadeXlsx({ sheet: `${header}<row r="2">${inline("A2", "Anna")}</row>` }));
    change(parts);
    expect((await sheetOf(zipSync(parts))).rows).toEqual([{ Vorname: "Anna" }]);
  });

  test("a shared string longer than Excel keeps that no cell names is no hindrance", async () => {
    const workbook = handMadeXlsx({
      strings: `<si><t>Vorname</t></si><si><t>${"x".repeat(100_000)}</t></si><si><t>Anna</t></si>`,
      sheet: '<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2"><c r="A2" t="s"><v>2</v></c></row>',
    });
    expect((await sheetOf(workbook)).rows).toEqual([{ Vorname: "Anna" }]);
  });
});

// A workbook stream written record by record, for what no writer at hand
// makes: a table of strings with those of other sheets and unused ones, a
// string that goes on in the next record in wide characters, rich and phonetic
// strings, and runs and phonetic bytes cut by a record's end.
const u16 = (value: number) => [value & 0xff, value >> 8];
const u32 = (value: number) => [...u16(value & 0xffff), ...u16(value >>> 16)];
const latin = (text: string) => [...text].map((letter) => letter.charCodeAt(0));
const wide = (text: string) => [...text].flatMap((letter) => u16(letter.charCodeAt(0)));
const biffRecord = (type: number, data: number[]) => [...u16(type), ...u16(data.length), ...data];
const bof = (kind: number) => biffRecord(0x0809, [...u16(0x0600), ...u16(kind), ...u16(0), ...u16(0), ...u32(0), ...u32(0)]);
const eof = biffRecord(0x000a, []);
const labelSst = (row: number, column: number, string: number) => biffRecord(0x00fd, [...u16(row), ...u16(column), ...u16(15), ...u32(string)]);
const plain = (text: string) => [...u16(text.length), 0x00, ...latin(text)];

interface StreamShape {
  // The string numbers of the first sheet's cells, row by row, and those of the second sheet.
  first: number[][];
  second: number[][];
  // Changes to the first sheet's entry in the list of sheets.
  firstEntry?: (data: number[]) => number[];
}

function handWrittenStream({ first, second, firstEntry = (data) => data }: StreamShape): Uint8Array {
  const unused = Array.from({ length: 2000 }, (_, index) => plain(`Ungenutzt ${index}`));
  // 0-2: header; 3: rich "Anna"; 4: wide "Łukasz"; 5: "Müller"; 6: phonetic "Sato";
  // 7: "Bogenschützen Waldhausen", its last nine letters in the next record, wide;
  // 8: rich "Ben" whose runs the record's end cuts; 9: "Huber"; 10 on: unused.
  const table = [
    ...u32(30),
    ...u32(10 + unused.length),
    ...plain("Vorname"),
    ...plain("Nachname"),
    ...plain("Verein"),
    ...[...u16(4), 0x08, ...u16(2), ...latin("Anna"), ...u32(0), ...u32(0x00010002)],
    ...[...u16(6), 0x01, ...wide("Łukasz")],
    ...plain("Müller"),
    ...[...u16(4), 0x04, ...u32(10), ...latin("Sato"), ...Array(10).fill(7)],
    ...[...u16(24), 0x00, ...latin("Bogenschützen W")],
  ];
  const goesOn = [0x01, ...wide("aldhausen"), ...[...u16(3), 0x08, ...u16(2), ...latin("Ben"), 1, 2, 3]];
  const last = [4, 5, 6, 7, 8, ...plain("Huber"), ...unused.flat()];
  const sheet = (rows: number[][], kind: number) => [...bof(kind), ...rows.flatMap((row, r) => row.map((string, c) => labelSst(r, c, string))).flat(), ...eof];
  const sheets = [sheet(first, 0x0010), sheet(second, 0x0010)];
  const entry = (start: number, name: string) => [...u32(start), 0, 0, name.length, 0, ...latin(name)];
  const globals = (starts: number[]) => [
    ...bof(0x0005),
    ...biffRecord(0x0085, firstEntry(entry(starts[0], "Erste"))),
    ...biffRecord(0x0085, entry(starts[1], "Zweite")),
    ...biffRecord(0x00fc, table),
    ...biffRecord(0x003c, goesOn),
    ...biffRecord(0x003c, last),
    ...biffRecord(0x00ff, [...u16(8), ...Array(8).fill(0)]),
    ...eof,
  ];
  const size = globals([0, 0]).length;
  return Uint8Array.from([...globals([size, size + sheets[0].length]), ...sheets.flat()]);
}

// The stream in a compound file, as Excel saves it.
function xlsOfStream(stream: Uint8Array): Uint8Array {
  const container = CFB.utils.cfb_new();
  CFB.utils.cfb_add(container, "/Workbook", stream);
  return new Uint8Array(CFB.write(container, { type: "array" }) as ArrayBuffer);
}

const firstSheetOf = (bytes: Uint8Array) => {
  const workbook = read(bytes, { type: "array", cellNF: true, nodim: true });
  return workbook.Sheets[workbook.SheetNames[0]];
};

describe("what the reader takes in of an .xls", () => {
  const shape: StreamShape = {
    first: [
      [0, 1, 2],
      [3, 5, 7],
      [4, 9, 7],
      [6, 8, 2],
    ],
    second: [[10, 11, 12, 1000, 2009]],
  };

  test("the strings are cut to those of the first sheet, which reads as the whole stream does, split, rich and phonetic strings too", async () => {
    const stream = handWrittenStream(shape);
    const cut = streamForFirstSheet(stream);
    expect(cut.length).toBeLessThan(stream.length / 10);
    expect(firstSheetOf(cut)).toEqual(firstSheetOf(stream));
    expect(read(cut, { type: "array" }).SheetNames).toEqual(["Erste", "Zweite"]);
    expect((await sheetOf(xlsOfStream(stream))).rows).toEqual([
      { Vorname: "Anna", Nachname: "Müller", Verein: "Bogenschützen Waldhausen" },
      { Vorname: "Łukasz", Nachname: "Huber", Verein: "Bogenschützen Waldhausen" },
      { Vorname: "Sato", Nachname: "Ben", Verein: "Verein" },
    ]);
  });

  test("workbooks of other writers read as before", () => {
    // Strings enough for the table to go on in further records.
    const many = Array.from({ length: 1200 }, (_, index) => [`Vorname ${index}`, `Nachname ${index}`]);
    const workbook = utils.book_new();
    utils.book_append_sheet(workbook, utils.aoa_to_sheet([...twoNames, ...many]), "Erste");
    utils.book_append_sheet(workbook, utils.aoa_to_sheet([["Zweites", "Blatt"]]), "Zweite");
    const written = new Uint8Array(write(workbook, { type: "array", bookType: "xls", bookSST: true }) as ArrayBuffer);
    for (const bytes of [written, fixture("participants-1904.xls")]) {
      const stream = Uint8Array.from(CFB.find(CFB.read(bytes, { type: "buffer" }), "/Workbook")!.content as Uint8Array);
      expect(firstSheetOf(streamForFirstSheet(stream))).toEqual(firstSheetOf(stream));
    }
  });

  test.each<[string, StreamShape]>([
    ["a cell names a string past the table", { ...shape, first: [[0, 1], [3, 2010]] }],
    ["the first sheet is not where the workbook says", { ...shape, firstEntry: ([a, b, c, d, ...rest]) => [a + 1, b, c, d, ...rest] }],
  ])("a stream where %s is refused as damaged", async (_, odd) => {
    expect(await readImportFile(xlsOfStream(handWrittenStream(odd)), "de")).toMatchObject({ kind: "unreadable", reason: "damaged" });
  });
});

describe("damaged files", () => {
  const cutAt = (length: number) => (stream: Uint8Array) => stream.slice(0, length);
  const zeroedAt = (start: number) => (stream: Uint8Array) => stream.fill(0, start, start + 64);
  // Where a part's name stands before the part, not in the directory at the end.
  const renamedPart = () => {
    const bytes = xlsxOf(twoNames);
    const at = Buffer.from(bytes).indexOf("xl/worksheets/sheet1.xml");
    bytes[at + 3] = "W".charCodeAt(0);
    return bytes;
  };
  const garbledPart = () => {
    const bytes = xlsxWithSheet(twoNames, (xml) => xml);
    const at = Buffer.from(bytes).indexOf("xl/worksheets/sheet1.xml");
    bytes.fill(0xff, at + 40, at + 100);
    return bytes;
  };
  test.each<[string, () => Uint8Array]>([
    ["an .xls whose workbook stream is cut off", () => xlsWithStream(twoNames, cutAt(300))],
    ["an .xls with bytes wiped in its workbook stream", () => xlsWithStream(twoNames, zeroedAt(200))],
    ["an .xls cut off in its compound file", () => xlsOf(twoNames).slice(0, 1500)],
    ["an .xlsx whose sheet's name was hit", renamedPart],
    ["an .xlsx with garbled packed bytes", garbledPart],
  ])("%s is refused as damaged, never called empty", async (_, bytes) => {
    expect(await readImportFile(bytes(), "de")).toMatchObject({ kind: "unreadable", reason: "damaged" });
  });

  // The document properties, which the import does not need, ran the reader out of memory.
  test("an .xls whose document properties are damaged still gives its rows", async () => {
    const bytes = fixture("participants-1904.xls");
    bytes.fill(0, 3744, 3808);
    expect((await sheetOf(bytes)).rows).toEqual(macRowsOf1904);
  });
});

describe("characters that are no text", () => {
  test("a reference to half a surrogate pair becomes U+FFFD and the other rows arrive", async () => {
    const bytes = xlsxWithSheet(twoNames, (xml) =>
      xml.replace("<v>Anna</v>", "<v>An&#xD800;na</v>").replace("<v>Berger</v>", "<v>&#xDFFF;Berger&#xD83C;&#xDFAF;</v>"),
    );
    const rows = (await sheetOf(bytes)).rows;
    expect(rows).toEqual([{ Vorname: "An\uFFFDna", Nachname: "\uFFFDBerger🎯" }, twoRows[1]]);
    expect(JSON.parse(JSON.stringify(rows))).toEqual(rows);
  });

  test("a UTF-8 CSV with bytes in Windows-1252 keeps its UTF-8 names, and the stray bytes read as that code page", async () => {
    const bytes = Buffer.concat([
      encoded("Vorname;Nachname;Verein\nJürgen;Müller;Łódź\n"),
      Uint8Array.from([0x4a, 0xfc, 0x72, 0x67, 0x65, 0x6e]),
      encoded(";Weiß;SV "),
      Uint8Array.from([0x80, 0xc3]),
      encoded("\n"),
    ]);
    expect((await sheetOf(bytes)).rows).toEqual([
      { Vorname: "Jürgen", Nachname: "Müller", Verein: "Łódź" },
      { Vorname: "Jürgen", Nachname: "Weiß", Verein: "SV €Ã" },
    ]);
  });
});

// LibreOffice saves its default dates with "/", which stands for the PC's date separator.
test.each<[Language, string[]]>([
  ["de", ["15.05.27", "15.05.2027", "15.05.2027 01:30 PM", "2027/05"]],
  ["en", ["15-05-27", "15-05-2027", "15-05-2027 01:30 PM", "2027/05"]],
])("a date format's \"/\" reads as the date separator of the interface language %s, in .xlsx and .xls", async (language, shown) => {
  const day = 46522.5625;
  const table = [
    ["Vorname", "Nachname", "Verein", "Gruppe", "Land"],
    [
      "Anna",
      { t: "n", v: day, z: "dd/mm/yy" },
      { t: "n", v: day, z: "dd/mm/yyyy" },
      { t: "n", v: day, z: "dd/mm/yyyy hh:mm AM/PM" },
      { t: "n", v: day, z: 'yyyy"/"mm' },
    ],
  ];
  const expected = { Vorname: "Anna", Nachname: shown[0], Verein: shown[1], Gruppe: shown[2], Land: shown[3] };
  expect((await sheetOf(xlsxOf(table), language)).rows).toEqual([expected]);
  expect((await sheetOf(xlsOf(table), language)).rows).toEqual([expected]);
});

test.each([
  ["a decimal reference above U+FFFF", "<t>&#127919;</t>", "<t>🎯</t>"],
  ["a hexadecimal one", "<t>&#x1F3F9;&#X20BB7;</t>", "<t>🏹𠮷</t>"],
  ["references the reader decodes well", "<t>&#321;&#x41;&amp;#127919;</t>", "<t>&#321;&#x41;&amp;#127919;</t>"],
  ["a reference inside CDATA, which is text", "<t><![CDATA[&#127919;]]>&#127919;</t>", "<t><![CDATA[&#127919;]]>🎯</t>"],
  ["a number beyond Unicode", "<t>&#1114112;</t>", "<t>&#1114112;</t>"],
  ["the halves of a pair, and halves alone", "<t>&#xD83C;&#xDFAF;&#xD800;x&#56320;</t>", "<t>🎯\uFFFDx\uFFFD</t>"],
])("spelling out references: %s", (_, xml, expected) => {
  expect(spellOutAstralReferences(xml)).toBe(expected);
});

describe("running the import", () => {
  const classesAt = (prefix: string, orders: number[]) =>
    orders.map((order) => classRecord({ id: `${prefix}-${order}`, name: `${prefix.toUpperCase()}${order}`, sort_order: order }));
  let ageClassOrders: number[] = [];
  beforeEach(() => {
    ageClassOrders = [];
    answerCommands({
      get_countries: () => [country({ id: "c-at", name: "Österreich", abbreviation: "AT" })],
      get_bow_classes: () => classesAt("b", [1, 2, 5]),
      get_age_classes: () => classesAt("a", ageClassOrders),
      create_country: ({ data }) => country({ id: "c-new", ...(data as object) }),
      create_bow_class: ({ data }) => classRecord({ id: `b-${(data as { name: string }).name}`, ...(data as object) }),
      create_age_class: ({ data }) => classRecord({ id: `a-${(data as { name: string }).name}`, ...(data as object) }),
      import_participants: ({ participants }) => (participants as unknown[]).length,
      get_participants: () => [],
    });
  });

  async function importOf(table: unknown[][]) {
    const worker = inThreadImportWorker();
    const file = new Blob([xlsxOf(table) as Uint8Array<ArrayBuffer>]);
    await worker.request({ kind: "read", file, tournamentId: "t-1", language: "de" });
    return worker.request({ kind: "import", tournamentId: "t-1" });
  }

  test("creates what is missing once, numbers new classes on, and skips rows without both names", async () => {
    const outcome = await importOf([
      ["Vorname", "Nachname", "Land", "Abkürzung", "Bogenklasse", "Altersklasse"],
      ["Anna", "Berger", "AT", null, "Langbogen", "Jugend"],
      [null, "Ohne", "Italien"],
      ["Ben", "Huber", "italien", "IT", "Primitiv"],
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

  test("a name of characters that show nothing counts as missing", async () => {
    const invisible = ["\u200b", "\u200b\u200d\u2060", "\u00a0 \u3000", "\ufeff", "\u0007", "\u3164", "\u202e\ufe0f"];
    const outcome = await importOf([
      ["Vorname", "Nachname"],
      ["Anna", "Berger"],
      ...invisible.map((name) => ["NullBreit", name]),
      ...invisible.map((name) => [name, "NullBreit"]),
      ["Zoë", "\u200bO’Brien"],
    ]);
    expect(outcome).toEqual({ imported: 2, skipped: 2 * invisible.length });
  });

  test.each([
    ["below 0", [-5, -9], -4],
    ["at 0", [0], 1],
    ["mixed", [-2, 3], 4],
  ])("a new class follows the highest sort order of the tournament's classes, %s", async (_, orders, expected) => {
    ageClassOrders = orders;
    await importOf([["Vorname", "Nachname", "Altersklasse"], ["Anna", "Berger", "Jugend"]]);
    expect(callsOf("create_age_class").map(({ data }) => data)).toEqual([{ name: "Jugend", sort_order: expected }]);
  });

  test("an entry another copy of the program created meanwhile is the one the rows get, and a refusal with no such entry stands", async () => {
    // Read before the other copy's import stored them: none of the names is there yet.
    const createdElsewhere = { countries: [country({ id: "c-it", name: "Italien", abbreviation: "ITA" })], bow: [classRecord({ id: "b-lb", name: "Langbogen", sort_order: 6 })] };
    let readsOfCountries = 0;
    let readsOfBowClasses = 0;
    const refused = () => {
      throw "UNIQUE constraint failed: countries.tournament_id, countries.name";
    };
    answerCommands({
      get_countries: () => (readsOfCountries++ === 0 ? [] : createdElsewhere.countries),
      get_bow_classes: () => (readsOfBowClasses++ === 0 ? [] : createdElsewhere.bow),
      get_age_classes: () => [],
      create_country: refused,
      create_bow_class: refused,
      create_age_class: () => {
        throw "database or disk is full";
      },
      import_participants: ({ participants }) => (participants as unknown[]).length,
      get_participants: () => [],
    });
    await expect(importOf([["Vorname", "Nachname", "Land", "Bogenklasse", "Altersklasse"], ["Anna", "Berger", "italien", "Langbogen", "Jugend"]])).rejects.toBe(
      "database or disk is full",
    );
    expect(callsOf("import_participants")).toEqual([]);

    answerCommands({
      get_countries: () => (readsOfCountries++ === 0 ? [] : createdElsewhere.countries),
      get_bow_classes: () => (readsOfBowClasses++ === 0 ? [] : createdElsewhere.bow),
      get_age_classes: () => [],
      create_country: refused,
      create_bow_class: refused,
      import_participants: ({ participants }) => (participants as unknown[]).length,
      get_participants: () => [],
    });
    [readsOfCountries, readsOfBowClasses] = [0, 0];
    expect(await importOf([["Vorname", "Nachname", "Land", "Bogenklasse"], ["Anna", "Berger", "italien", "Langbogen"]])).toEqual({ imported: 1, skipped: 0 });
    const [{ participants }] = callsOf("import_participants") as { participants: Record<string, unknown>[] }[];
    expect([participants[0].country_id, participants[0].bow_class_id]).toEqual(["c-it", "b-lb"]);
  });

  test("a file whose name columns are unknown sends an empty list and counts every row as skipped", async () => {
    const outcome = await importOf([["vorname", "nachname"], ["Anna", "Berger"], ["Ben"]]);
    expect(outcome).toEqual({ imported: 0, skipped: 2 });
    expect(callsOf("import_participants")).toEqual([{ tournamentId: "t-1", participants: [] }]);
  });
});
