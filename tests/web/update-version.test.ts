import { describe, expect, test } from "vitest";
import { isNewerVersion } from "@/components/update/version-compare";

describe("isNewerVersion against 1.0.7", () => {
  test.each([
    ["1.0.8", true],
    ["1.0.10", true],
    ["1.1", true],
    ["2", true],
    ["1.0.7.1", true],
    ["1.0.7.0", false],
    ["1.0.7", false],
    ["1.0", false],
    ["1.0.6", false],
    ["0.9.99", false],
    ["v2.0.0", false],
    ["1.0.8-beta", false],
    ["1.0.x", false],
    ["", false],
  ])("%s is newer: %s", (candidate, newer) => {
    expect(isNewerVersion("1.0.7", candidate)).toBe(newer);
  });
});

describe("parts that are not numbers count as 0", () => {
  test.each([
    ["1.a", "1.1", true],
    ["1.1", "1.a", false],
    ["1.0", "1.0e1", false],
    ["1.0", "1. 5", false],
  ])("%s against %s: %s", (current, candidate, newer) => {
    expect(isNewerVersion(current, candidate)).toBe(newer);
  });
});
