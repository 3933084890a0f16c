import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { isAllowedDownloadHost } from "@/components/update/download-hosts";
import { automaticCheck, dismiss, manualCheck, openDownloadAndClose } from "@/components/update/update-actions";
import { checkForUpdate } from "@/components/update/update-feed";
import { useUpdateStore } from "@/components/update/update-store";
import { answerCommands, callsOf, commandNames } from "./tournaments-fixture";
import { feedAnswers, release } from "./update-fixture";

vi.mock("@/api/ipc", () => ({ invokeCommand: vi.fn() }));
vi.mock("@/api/platform", async (importOriginal) => ({
  ...(await importOriginal<typeof import("@/api/platform")>()),
  links: (await import("./update-fixture")).makerLinks,
}));

beforeEach(() => useUpdateStore.setState({ updateAvailable: null, checking: false }));
afterEach(() => vi.restoreAllMocks());

describe("checkForUpdate", () => {
  test("asks the feed without cache and gives the whole feed object of a newer release", async () => {
    const feed = { ...release(), extra: 1 };
    feedAnswers(200, feed);
    expect(await checkForUpdate()).toEqual(feed);
    const [request] = callsOf("plugin:http|fetch");
    expect(request).toMatchObject({ method: "GET", headers: { "Cache-Control": "no-cache" } });
    expect(String(request.url)).toMatch(/^https:\/\/[^/]*\/releases\/velmora\/latest\.json$/);
  });

  test.each([
    ["status 404", 404, release()],
    ["status 500", 500, release()],
    ["a body that is not JSON", 200, "<html>"],
    ["no version", 200, { download_url: "https://velmora.example.com/x" }],
    ["an empty version", 200, release({ version: "" })],
    ["the same version", 200, release({ version: "1.0.7" })],
    ["a JSON null", 200, "null"],
    ["a download over plain http on the maker's host", 200, release({ download_url: "http://velmora.example.com/v.zip" })],
    ["a download on a foreign host", 200, release({ download_url: "https://velmora.example.com.evil.org/v.zip" })],
    ["no download address", 200, { version: "1.0.8" }],
    ["a download address with a tab", 200, release({ download_url: "https://velmora.example.com/v\t1.zip" })],
    ["a download address with a line break", 200, release({ download_url: "https://velmora.example.com/v\n1.zip" })],
    ["a download address with a blank", 200, release({ download_url: "https://velmora.example.com/v 1.zip" })],
  ])("%s gives none", async (_case, status, body) => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    feedAnswers(status, body);
    expect(await checkForUpdate()).toBeNull();
  });

  test("notes show in the order they are stored, and notes that are not text are none", async () => {
    feedAnswers(200, release({ version: "1.0.\u202e8", notes: "Neu: \u202eexe.fdp\u2069 und \u2066mehr" }));
    expect(await checkForUpdate()).toMatchObject({ version: "1.0.8", notes: "Neu: exe.fdp und mehr" });
    for (const notes of [{ text: "x" }, ["x"], 7, null]) {
      feedAnswers(200, { ...release(), notes });
      expect((await checkForUpdate())?.notes).toBeUndefined();
    }
  });

  test("a refused request or an unreadable version gives none", async () => {
    answerCommands({
      "plugin:app|version": () => "1.0.7",
      "plugin:http|fetch": () => {
        throw "Command plugin:http|fetch not allowed by ACL";
      },
    });
    expect(await checkForUpdate()).toBeNull();
    answerCommands({
      "plugin:app|version": () => {
        throw "no version";
      },
    });
    expect(await checkForUpdate()).toBeNull();
  });
});

describe("checks and the store", () => {
  test("a manual check sets checking while it runs and stores its result", async () => {
    feedAnswers(200, release());
    const running = manualCheck();
    expect(useUpdateStore.getState().checking).toBe(true);
    expect(await running).toEqual(release());
    expect(useUpdateStore.getState()).toMatchObject({ checking: false, updateAvailable: release() });
  });

  test("a failed manual check removes a card shown before", async () => {
    useUpdateStore.setState({ updateAvailable: release() });
    feedAnswers(500, "");
    expect(await manualCheck()).toBeNull();
    expect(useUpdateStore.getState()).toMatchObject({ checking: false, updateAvailable: null });
  });

  test("an automatic check only ever adds a card, and never touches checking", async () => {
    useUpdateStore.setState({ updateAvailable: release() });
    feedAnswers(404, "");
    await automaticCheck();
    expect(useUpdateStore.getState()).toMatchObject({ checking: false, updateAvailable: release() });

    feedAnswers(200, release({ version: "1.1.0" }));
    await automaticCheck();
    expect(useUpdateStore.getState().updateAvailable?.version).toBe("1.1.0");

    dismiss();
    expect(useUpdateStore.getState().updateAvailable).toBeNull();
  });
});

describe("allowed download hosts", () => {
  test.each([
    ["velmora.example.com", true],
    ["downloads.velmora.example.com", true],
    ["code.example.net", true],
    ["objects.code.example.net", true],
    ["evilvelmora.example.com", false],
    ["velmora.example.com.evil.org", false],
    ["example.com", false],
    ["", false],
  ])("%s: %s", (host, allowed) => {
    expect(isAllowedDownloadHost(host)).toBe(allowed);
  });

  test("an unset host allows nothing, not every host ending in a dot", () => {
    expect(isAllowedDownloadHost("evil.org.", [])).toBe(false);
  });
});

describe("openDownloadAndClose", () => {
  function platformAnswers(overrides: Record<string, () => unknown> = {}) {
    return answerCommands({
      "plugin:shell|open": () => null,
      "plugin:process|exit": () => null,
      ...overrides,
    });
  }

  test("opens a download on a sub-domain of an allowed host, then ends with code 0", async () => {
    platformAnswers();
    useUpdateStore.setState({ updateAvailable: release({ download_url: "https://cdn.velmora.example.com/v.zip" }) });
    expect(await openDownloadAndClose()).toEqual({ handedOn: true });
    expect(callsOf("plugin:shell|open")).toEqual([{ path: "https://cdn.velmora.example.com/v.zip" }]);
    expect(callsOf("plugin:process|exit")).toEqual([{ code: 0 }]);
  });

  test.each([
    ["a host that only ends with the allowed name", "https://notvelmora.example.com/v.zip"],
    ["a foreign host", "https://downloads.example.org/v.zip"],
    ["plain http on the maker's host", "http://velmora.example.com/v.zip"],
    ["a relative address", "/download/v.zip"],
    ["no address at all", "not a url"],
  ])("%s opens nothing and keeps the program running", async (_case, address) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    platformAnswers();
    useUpdateStore.setState({ updateAvailable: release({ download_url: address }) });
    expect(await openDownloadAndClose()).toEqual({ handedOn: false, error: `Blocked untrusted download URL: ${address}` });
    expect(commandNames()).toEqual([]);
    expect(warn).toHaveBeenCalledWith("Blocked untrusted download URL:", address);
  });

  test("without a release nothing happens", async () => {
    platformAnswers();
    expect((await openDownloadAndClose()).handedOn).toBe(false);
    expect(commandNames()).toEqual([]);
  });

  test("a link opener that fails keeps the program running and gives its error", async () => {
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    platformAnswers({
      "plugin:shell|open": () => {
        throw "url not allowed on the configured scope: https://velmora.example.com/download/1.0.8";
      },
    });
    useUpdateStore.setState({ updateAvailable: release() });
    expect(await openDownloadAndClose()).toEqual({
      handedOn: false,
      error: "url not allowed on the configured scope: https://velmora.example.com/download/1.0.8",
    });
    expect(commandNames()).toEqual(["plugin:shell|open"]);
    expect(open).not.toHaveBeenCalled();
  });

  test("an exit that fails closes the window instead, and a refused close is quiet", async () => {
    platformAnswers({
      "plugin:process|exit": () => {
        throw "not allowed";
      },
      "plugin:window|close": () => {
        throw "Command plugin:window|close not allowed by ACL";
      },
    });
    useUpdateStore.setState({ updateAvailable: release() });
    expect(await openDownloadAndClose()).toEqual({ handedOn: true });
    expect(commandNames()).toEqual(["plugin:shell|open", "plugin:process|exit", "plugin:window|close"]);
  });
});
