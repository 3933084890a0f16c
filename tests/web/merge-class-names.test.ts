import { describe, expect, test } from "vitest";
import { mergeClassNames } from "@/components/ui/merge-class-names";

describe("mergeClassNames", () => {
  test.each([
    { inputs: ["px-2", "px-4"], expected: "px-4" },
    { inputs: ["bg-primary text-sm", "bg-destructive"], expected: "text-sm bg-destructive" },
    { inputs: ["hover:bg-accent", "bg-muted"], expected: "hover:bg-accent bg-muted" },
    { inputs: ["hover:bg-accent", "hover:bg-muted"], expected: "hover:bg-muted" },
    { inputs: ["h-9", false, null, undefined, "", ["w-full", { "opacity-50": true, hidden: false }]], expected: "h-9 w-full opacity-50" },
  ])("$inputs → $expected", ({ inputs, expected }) => {
    expect(mergeClassNames(...inputs)).toBe(expected);
  });
});
