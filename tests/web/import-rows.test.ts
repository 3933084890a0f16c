import { describe, expect, test } from "vitest";
import {
  cellText,
  importHeaderAliases,
  importRecord,
  isDuplicateRow,
  isYes,
  missingEntries,
  nameKey,
  newCountryAbbreviation,
  normalizeImportHeaders,
  parseImportGender,
  type ImportCell,
} from "@/pages/participants/import-rows";

describe("header aliases", () => {
  test("there are 31, all in lower case", () => {
    const aliases = Object.keys(importHeaderAliases);
    expect(aliases).toHaveLength(31);
    expect(aliases.every((alias) => alias === alias.toLowerCase())).toBe(true);
  });

  test("FIRST NAME and a blank-padded surname are recognised; vorname in lower case is not", () => {
    const headers = ["FIRST NAME", " surname ", "vorname", "Verein"];
    const rows = [{ "FIRST NAME": "Anna", " surname ": "Berger", vorname: "x", Verein: "SV" }];
    expect(normalizeImportHeaders(rows, headers)).toEqual([{ Vorname: "Anna", Nachname: "Berger", vorname: "x", Verein: "SV" }]);
  });

  test("no mapped header leaves the rows as they are; two columns under one name keep the later", () => {
    const rows = [{ Vorname: "A" }];
    expect(normalizeImportHeaders(rows, ["Vorname"])).toBe(rows);
    expect(normalizeImportHeaders([{ Land: "AT", country: "Austria" }], ["Land", "country"])).toEqual([{ Land: "Austria" }]);
    expect(normalizeImportHeaders([], ["firstname"])).toEqual([]);
  });
});

describe("cell readings", () => {
  test.each<[ImportCell, string]>([
    ["M", "male"],
    [" Weiblich ", "female"],
    ["divers", "diverse"],
    ["f", "female"],
    ["maennlich", "male"],
    ["X", "unknown"],
    ["", "unknown"],
    [undefined, "unknown"],
  ])("gender %j is %s", (cell, gender) => {
    expect(parseImportGender(cell)).toBe(gender);
  });

  test.each<[ImportCell, boolean]>([
    ["JA", true],
    ["x", true],
    [1, true],
    [true, true],
    ["bezahlt", true],
    [" Paid ", true],
    ["Nein", false],
    [2, false],
    ["nicht bezahlt", false],
    ["", false],
    [undefined, false],
    [false, false],
  ])("flag %j is %s", (cell, yes) => {
    expect(isYes(cell)).toBe(yes);
  });

  test.each<[ImportCell, string]>([
    [0, ""],
    [false, ""],
    [null, ""],
    ["  Anna ", "Anna"],
    [42, "42"],
    [true, "true"],
  ])("cell %j reads as %j", (cell, text) => {
    expect(cellText(cell)).toBe(text);
  });
});

test("a duplicate matches an existing name in another case; a missing name is never one", () => {
  const existing = new Set([nameKey("Anna", "Berger")]);
  expect(isDuplicateRow({ Vorname: "ANNA", Nachname: "berger" }, existing)).toBe(true);
  expect(isDuplicateRow({ Vorname: "Anna", Nachname: "Huber" }, existing)).toBe(false);
  expect(isDuplicateRow({ Nachname: "Berger" }, new Set([nameKey("", "Berger")]))).toBe(false);
});

describe("missing countries and classes", () => {
  test("Austria, austria with a blank and AUSTRIA are one country, as first written; known names and codes are not missing", () => {
    const rows = [{ Land: "Austria" }, { Land: "austria " }, { Land: "AUSTRIA" }, { Land: "AT" }, { Land: "" }, {}];
    expect(missingEntries(rows, "Land", new Map([["at", "c-at"]]))).toEqual(["Austria"]);
  });

  test("a new country takes the abbreviation of its first row, else three capitals", () => {
    expect(newCountryAbbreviation([{ Land: "Italien" }, { Land: "italien", Abkürzung: "IT" }], "Italien")).toBe("ITA");
    expect(newCountryAbbreviation([{ Land: " Italien", Abkürzung: " IT " }], "Italien")).toBe("IT");
    expect(newCountryAbbreviation([{ Land: "Ö" }], "Ö")).toBe("Ö");
  });
});

test("a record carries the looked-up ids and leaves out what is empty", () => {
  const lookups = {
    countries: new Map([["at", "c-at"]]),
    bowClasses: new Map([["recurve", "b-r"]]),
    ageClasses: new Map<string, string>(),
  };
  expect(
    importRecord(
      { Vorname: " Anna", Nachname: "Berger", Land: "AT", Bogenklasse: "RECURVE", Altersklasse: "", Lizenz: "ja", Gruppe: 0 },
      lookups,
    ),
  ).toEqual({
    first_name: "Anna",
    last_name: "Berger",
    club: "",
    gender: "unknown",
    country_id: "c-at",
    bow_class_id: "b-r",
    has_license: true,
    is_guest: false,
    is_active: true,
    is_paid: false,
  });
});
