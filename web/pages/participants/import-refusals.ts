import type { TFunction } from "i18next";
import { currentLanguage } from "@/shell/i18n";
import { importBounds, type ImportBound } from "./import-bounds";
import type { ImportFileReading, UnreadableReason } from "./read-import-file";

/** A reading that gave no rows to import. */
export type Refusal = Exclude<ImportFileReading, { kind: "sheet" }>;

const unreadableTexts = {
  damaged: "participant.importDamaged",
  encrypted: "participant.importEncrypted",
  fileMegabytes: "participant.importTooLarge",
  unpackedMegabytes: "participant.importUnpackedTooLarge",
  rows: "participant.importTooManyRows",
  cells: "participant.importTooManyCells",
  cellCharacters: "participant.importCellTooLong",
  readingSeconds: "participant.importTooSlow",
} as const satisfies Record<UnreadableReason, string>;

const limitText = (bound: ImportBound) => importBounds[bound].toLocaleString(currentLanguage() === "de" ? "de-DE" : "en-GB");

/** Why a file cannot be read, in the interface's words, with the bound it went beyond. */
export const unreadableText = (t: TFunction, reason: UnreadableReason) =>
  t("participant.importUnreadable", {
    detail: t(unreadableTexts[reason], { limit: reason in importBounds ? limitText(reason as ImportBound) : undefined }),
  });

/** Why a file gave no rows, in the interface's words. */
export function refusalText(t: TFunction, refusal: Refusal): string {
  if (refusal.kind === "empty") return t("participant.importEmpty");
  if (refusal.kind === "noSpreadsheet") return t("participant.importNoSpreadsheet");
  // The reader's own words, in English and about its inner workings, are for whoever looks into the file.
  console.error(`the import refused the file: ${refusal.detail}`);
  return unreadableText(t, refusal.reason);
}
