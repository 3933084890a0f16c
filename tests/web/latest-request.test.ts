import { renderHook } from "@testing-library/react";
import { describe, expect, test } from "vitest";
import { latestRequest, useLatestRequest } from "@/shell/latest-request";

/** A request whose answer the test hands over when it likes, kept only while it is the newest. */
function requestOf(start: () => () => boolean, shown: string[]) {
  const isLatest = start();
  let answer!: (value: string) => void;
  const answered = new Promise<string>((resolve) => (answer = resolve)).then((value) => {
    if (isLatest()) shown.push(value);
  });
  return (value: string) => {
    answer(value);
    return answered;
  };
}

describe("only the newest request's answer is taken", () => {
  test.each([
    { order: "the older answer arrives after the newer", answering: [1, 0] },
    { order: "the answers arrive in order", answering: [0, 1] },
  ])("$order", async ({ answering }) => {
    const requests = latestRequest();
    const shown: string[] = [];
    const answers = [requestOf(requests.start, shown), requestOf(requests.start, shown)];
    const values = ["older", "newer"];
    for (const index of answering) await answers[index](values[index]);
    expect(shown).toEqual(["newer"]);
  });

  test("a request outdated by drop is not taken, and one started after it is", async () => {
    const requests = latestRequest();
    const shown: string[] = [];
    const outdated = requestOf(requests.start, shown);
    requests.drop();
    await outdated("left");
    await requestOf(requests.start, shown)("after");
    expect(shown).toEqual(["after"]);
  });

  test("a component keeps its requests across drawings, so a new drawing does not let old answers in", async () => {
    const { result, rerender } = renderHook(() => useLatestRequest());
    const first = result.current;
    const shown: string[] = [];
    const older = requestOf(first.start, shown);
    rerender();
    expect(result.current).toBe(first);
    const newer = requestOf(result.current.start, shown);
    await newer("newer");
    await older("older");
    expect(shown).toEqual(["newer"]);
  });

  test("two components do not outdate each other's requests", async () => {
    const one = renderHook(() => useLatestRequest()).result.current;
    const other = renderHook(() => useLatestRequest()).result.current;
    const shown: string[] = [];
    const mine = requestOf(one.start, shown);
    requestOf(other.start, shown);
    await mine("mine");
    expect(shown).toEqual(["mine"]);
  });
});
