import { describe, expect, test } from "vitest";
import { addressWithFilter, filterFromAddress } from "@/pages/participants/filter-in-address";
import { participantFilterKeys } from "@/pages/participants/participant-filters";

describe("the participants' filter in the address", () => {
  test.each([
    ["", "all"],
    ["filter=paid", "paid"],
    ["filter=checkedIn&tab=2", "checkedIn"],
    // Names are matched as written: anything else shows everyone.
    ["filter=Paid", "all"],
    ["filter=total", "all"],
    ["filter=", "all"],
    ["filter=unpaid&filter=paid", "unpaid"],
  ])("?%s shows %s", (query, filter) => {
    expect(filterFromAddress(new URLSearchParams(query))).toBe(filter);
  });

  test.each([
    ["", "paid", "filter=paid"],
    ["filter=paid", "all", ""],
    ["filter=total", "all", ""],
    ["tab=2&filter=paid", "guests", "tab=2&filter=guests"],
    ["tab=2", "all", "tab=2"],
  ] as const)("choosing on ?%s the filter %s writes ?%s", (query, filter, written) => {
    const before = new URLSearchParams(query);
    expect(addressWithFilter(before, filter).toString()).toBe(written);
    expect(before.toString()).toBe(query);
  });

  test("every filter read back from the address it wrote is itself", () => {
    for (const filter of participantFilterKeys) {
      expect(filterFromAddress(addressWithFilter(new URLSearchParams("tab=2"), filter))).toBe(filter);
    }
  });
});
