import { describe, expect, test, vi } from "vitest";
import { startOpeningRead } from "@/pages/participants/opening-read";

describe("a read started as the page is first drawn", () => {
  test("is read at once, and handed out once and only for its tournament", async () => {
    const read = vi.fn(async () => ["Anna"]);
    const opening = startOpeningRead("t-1", read);
    expect(read).toHaveBeenCalledTimes(1);
    expect(await opening.take("t-1")?.answer).toEqual(["Anna"]);
    // Any later load (a save, an import, a deletion) reads afresh.
    expect(opening.take("t-1")).toBeNull();
    // Another tournament became active before the first load.
    expect(startOpeningRead("t-1", read).take("t-2")).toBeNull();
  });

  test("says whether its answer is already in", async () => {
    let answer!: (list: string[]) => void;
    const early = startOpeningRead("t-1", () => new Promise<string[]>((resolve) => (answer = resolve)));
    expect(early.take("t-1")?.answered).toBeNull();

    const late = startOpeningRead("t-1", async () => ["in"]);
    await Promise.resolve();
    expect(late.take("t-1")?.answered).toEqual(["in"]);
    answer([]);
  });

  test("a failed read nobody takes raises no unhandled rejection; one taken still fails", async () => {
    const unhandled = vi.fn();
    process.on("unhandledRejection", unhandled);
    startOpeningRead("t-1", async () => Promise.reject(new Error("gone")));
    const taken = startOpeningRead("t-1", async () => Promise.reject(new Error("locked"))).take("t-1");
    await expect(taken?.answer).rejects.toThrow("locked");
    await new Promise((resolve) => setTimeout(resolve, 0));
    process.off("unhandledRejection", unhandled);
    expect(unhandled).not.toHaveBeenCalled();
  });
});
