import { afterEach, expect, test } from "vitest";
import { formatDisplayDate } from "@/shell/format-date";
import { i18n } from "@/shell/i18n";

afterEach(async () => {
  await i18n.changeLanguage("de");
});

test.each([
  { language: "de", input: "2026-05-01", expected: "01.05.2026" },
  { language: "en", input: "2026-05-01", expected: "2026-05-01" },
  { language: "de", input: "", expected: "" },
  { language: "de", input: null, expected: "" },
  { language: "de", input: undefined, expected: "" },
  { language: "de", input: "2026-05", expected: "2026-05" },
  { language: "de", input: "2026-05-01-02", expected: "2026-05-01-02" },
  { language: "de", input: "a-b-c", expected: "c.b.a" },
])("$language: $input → $expected", async ({ language, input, expected }) => {
  await i18n.changeLanguage(language);
  expect(formatDisplayDate(input)).toBe(expected);
});
