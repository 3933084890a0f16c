import { describe, expect, test } from "vitest";
import { i18n } from "@/shell/i18n";
import { de } from "@/shell/i18n/de";
import { en } from "@/shell/i18n/en";

type Tree = { [key: string]: string | Tree };

function flatten(tree: Tree, prefix = ""): Record<string, string> {
  return Object.entries(tree).reduce<Record<string, string>>((flat, [name, value]) => {
    const key = prefix ? `${prefix}.${name}` : name;
    return typeof value === "string" ? { ...flat, [key]: value } : { ...flat, ...flatten(value, key) };
  }, {});
}

const flatDe = flatten(de);
const flatEn = flatten(en);

const placeholdersOf = (text: string) => [...text.matchAll(/\{\{(\w+)\}\}/g)].map((match) => match[1]).sort();

describe("translation tables", () => {
  test("both languages hold the same 273 keys", () => {
    expect(Object.keys(flatDe)).toHaveLength(273);
    expect(Object.keys(flatEn).sort()).toEqual(Object.keys(flatDe).sort());
  });

  test("groups come in their order with their sizes", () => {
    const sizes = Object.keys(de).map((group) => [group, Object.keys(flatten(de[group as keyof typeof de] as Tree)).length]);
    expect(sizes).toEqual([
      ["nav", 7],
      ["dashboard", 14],
      ["tournament", 24],
      ["participant", 81],
      ["scoring", 37],
      ["report", 26],
      ["settings", 27],
      ["wizard", 15],
      ["sidebar", 8],
      ["failure", 14],
      ["common", 20],
    ]);
  });

  test("no text is empty and both languages use the same placeholders per key", () => {
    for (const [key, text] of Object.entries(flatDe)) {
      expect(text, key).not.toBe("");
      expect(flatEn[key], key).not.toBe("");
      expect(placeholdersOf(flatEn[key]), key).toEqual(placeholdersOf(text));
    }
  });

  test("placeholders in use are exactly the known ones", () => {
    const withPlaceholders = Object.fromEntries(
      Object.entries(flatDe)
        .map(([key, text]) => [key, placeholdersOf(text).join(",")])
        .filter(([, names]) => names !== ""),
    );
    expect(withPlaceholders).toEqual({
      "participant.importSuccess": "count",
      "participant.importSkipped": "count",
      "participant.importUnreadable": "detail",
      "participant.importTooLarge": "limit",
      "participant.importUnpackedTooLarge": "limit",
      "participant.importTooManyRows": "limit",
      "participant.importTooManyCells": "limit",
      "participant.importCellTooLong": "limit",
      "participant.importTooSlow": "limit",
      "scoring.participantsShown": "count",
      "participant.takeStoredField": "field,value",
      "participant.unreadableNumbers": "fields",
      "scoring.changedElsewhere": "name",
      "scoring.notStoredReason": "reason",
      "scoring.storedElsewhere": "value",
      "scoring.leftUnstored_one": "names",
      "scoring.leftUnstored_other": "count,names",
      "scoring.closeQuestion_one": "names",
      "scoring.closeQuestion_other": "count,names",
      "report.charts.participantCount": "count",
      "participant.confirmDelete": "name",
      "report.pdfSaved": "path",
      "report.certificatesSaved": "path",
      "settings.backupCreated": "path",
      "report.pdfError": "error",
      "settings.updateFound": "version",
      "sidebar.updateVersionAvailable": "version",
      "sidebar.downloadFailed": "error",
      "failure.diskFullRestore": "free,needed",
      "failure.databaseGone": "what",
      "failure.databaseGoneKept": "kept,what",
    });
  });
});

describe("lookup", () => {
  test.each([
    { language: "de", key: "sidebar.updateVersionAvailable", values: { version: "1.0.8" }, expected: "Update 1.0.8 verfügbar" },
    { language: "en", key: "sidebar.updateVersionAvailable", values: { version: "1.0.8" }, expected: "Update 1.0.8 available" },
    { language: "de", key: "participant.confirmDelete", values: { name: "<b>Anna & Bob</b>" }, expected: "Möchten Sie <b>Anna & Bob</b> wirklich löschen?" },
    { language: "de", key: "scoring.participantsShown", values: { count: 1 }, expected: "1 Teilnehmer angezeigt" },
    { language: "en", key: "scoring.participantsShown", values: { count: 1 }, expected: "1 participants shown" },
    { language: "en", key: "scoring.participantsShown", values: { count: 5 }, expected: "5 participants shown" },
    { language: "en", key: "nav.help", values: {}, expected: "Help" },
  ])("$language $key $values", async ({ language, key, values, expected }) => {
    await i18n.changeLanguage(language);
    expect(i18n.t(key, values)).toBe(expected);
    await i18n.changeLanguage("de");
  });

  test("starts in German", () => {
    expect(i18n.language).toBe("de");
    expect(i18n.t("nav.tournaments")).toBe("Turniere");
  });
});
