import type { UpdateInfo } from "@/components/update/update-feed";
import { answerCommands, type CommandHandler } from "./tournaments-fixture";

// The build's addresses, as the real program gets them; tests install them with
//   vi.mock("@/api/platform", async (importOriginal) => ({
//     ...(await importOriginal<typeof import("@/api/platform")>()),
//     links: (await import("./update-fixture")).makerLinks,
//   }));
export const makerLinks = {
  makerHost: "velmora.example.com",
  makerSite: "https://www.example.com",
  donationPage: "https://donate.example.org/velmora",
  authorPage: "https://code.example.net/velmora",
};

export const release = (overrides: Partial<UpdateInfo> = {}): UpdateInfo => ({
  version: "1.0.8",
  download_url: "https://velmora.example.com/download/1.0.8",
  notes: "Fehlerbehebungen",
  ...overrides,
});

// The program at version 1.0.7 and a feed that answers with the given status and body;
// further handlers answer the other calls of a test.
export function feedAnswers(status: number, body: unknown, others: Record<string, CommandHandler> = {}) {
  return answerCommands({
    "plugin:app|version": () => "1.0.7",
    "plugin:http|fetch": () => ({
      status,
      ok: status >= 200 && status < 300,
      headers: {},
      body: typeof body === "string" ? body : JSON.stringify(body),
    }),
    ...others,
  });
}
