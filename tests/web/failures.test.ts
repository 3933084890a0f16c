import { toast } from "sonner";
import { afterAll, describe, expect, test, vi } from "vitest";
import { failureText, showFailure } from "@/shell/failures";
import { i18n } from "@/shell/i18n";

vi.mock("sonner", () => ({ toast: { error: vi.fn() } }));

afterAll(() => i18n.changeLanguage("de"));

const gone = (what: string, kept?: string) =>
  `The database file /run/media/stick/velmora/data/3vavived.db was ${what} while the program ran, so nothing more is stored. ` +
  (kept
    ? `Start the program again, then restore ${kept} on the settings page: it holds everything stored until then.`
    : "Start the program again, then restore the last backup if anything is missing.");
const kept = "/run/media/stick/velmora/backups/3vavived-kept-2026-12-18T09-05-07.db";

// The texts the program, the system and the engine answer with, as they reach the page.
const cases: { error: string; de: string; en: string }[] = [
  {
    error: "database or disk is full",
    de: "Der Datenträger ist voll, daher wurde nichts gespeichert. Schaffe Platz (oder wähle einen anderen Datenträger) und versuche es erneut.",
    en: "The disk is full, so nothing was stored. Make room (or choose another disk) and try again.",
  },
  {
    error: "failed to write /home/anna/Teilnehmer.xlsx: No space left on device (os error 28)",
    de: "Der Datenträger ist voll, daher wurde nichts gespeichert. Schaffe Platz (oder wähle einen anderen Datenträger) und versuche es erneut.",
    en: "The disk is full, so nothing was stored. Make room (or choose another disk) and try again.",
  },
  {
    error:
      "Restore failed: No space left on device (os error 28); a restore needs 141.2 MB free in /run/media/stick/velmora/data, 12.0 MB are free",
    de: "Der Datenträger ist voll: Die Wiederherstellung braucht 141,2 MB freien Platz neben der Datenbank, frei sind 12,0 MB. Schaffe Platz und versuche es erneut; die aktuellen Daten sind unverändert.",
    en: "The disk is full: a restore needs 141.2 MB free beside the database, 12.0 MB are free. Make room and try again; the current data is unchanged.",
  },
  {
    error: "failed to write /media/stick/Urkunden.pdf: Read-only file system (os error 30)",
    de: "Der Ordner ist schreibgeschützt (etwa ein gesperrter USB-Stick), daher wurde nichts gespeichert. Entsperre den Datenträger oder wähle einen anderen Ordner.",
    en: "The folder is read-only (a locked USB stick, say), so nothing was stored. Unlock the disk or choose another folder.",
  },
  {
    error: "attempt to write a readonly database",
    de: "Der Ordner ist schreibgeschützt (etwa ein gesperrter USB-Stick), daher wurde nichts gespeichert. Entsperre den Datenträger oder wähle einen anderen Ordner.",
    en: "The folder is read-only (a locked USB stick, say), so nothing was stored. Unlock the disk or choose another folder.",
  },
  {
    error: "database is locked",
    de: "Die Datenbank wird von einem anderen Programm benutzt (etwa einem zweiten Velmora), daher wurde nichts gespeichert. Schließe das andere Programm und versuche es erneut.",
    en: "The database is in use by another program (a second Velmora, say), so nothing was stored. Close the other program and try again.",
  },
  {
    error: gone("replaced", kept),
    de: `Die Datenbankdatei wurde während des Betriebs ersetzt, daher wird nichts mehr gespeichert. Starte das Programm neu und stelle dann in den Einstellungen ${kept} wieder her: Darin ist alles bis dahin Gespeicherte. Öffnet es den Einrichtungsassistenten, lege dort zuerst ein Turnier an.`,
    en: `The database file was replaced while the program ran, so nothing more is stored. Start the program again, then restore ${kept} on the settings page: it holds everything stored until then. If the first-run wizard opens, create a tournament there first.`,
  },
  {
    error: gone("removed", kept),
    de: `Die Datenbankdatei wurde während des Betriebs gelöscht, daher wird nichts mehr gespeichert. Starte das Programm neu und stelle dann in den Einstellungen ${kept} wieder her: Darin ist alles bis dahin Gespeicherte. Öffnet es den Einrichtungsassistenten, lege dort zuerst ein Turnier an.`,
    en: `The database file was removed while the program ran, so nothing more is stored. Start the program again, then restore ${kept} on the settings page: it holds everything stored until then. If the first-run wizard opens, create a tournament there first.`,
  },
  {
    error: gone("overwritten"),
    de: "Die Datenbankdatei wurde während des Betriebs überschrieben, daher wird nichts mehr gespeichert. Starte das Programm neu und stelle das letzte Backup wieder her, falls etwas fehlt. Öffnet es den Einrichtungsassistenten, lege dort zuerst ein Turnier an.",
    en: "The database file was overwritten while the program ran, so nothing more is stored. Start the program again, then restore the last backup if anything is missing. If the first-run wizard opens, create a tournament there first.",
  },
  {
    error: "failed to write /media/stick/Ergebnisse.pdf: File too large (os error 27)",
    de: "Die Datei ist zu groß für diesen Datenträger, daher wurde nichts gespeichert. Speichere sie auf einem anderen Datenträger.",
    en: "The file is too large for this disk, so nothing was stored. Save it on another disk.",
  },
  {
    error: "File name too long (os error 36)",
    de: "Der Dateiname oder Pfad ist zu lang, daher wurde nichts gespeichert. Wähle einen kürzeren Namen oder einen weniger tief liegenden Ordner.",
    en: "The file name or path is too long, so nothing was stored. Choose a shorter name or a folder nearer the top of the disk.",
  },
  {
    error: "disk I/O error",
    de: "Der Datenträger meldet einen Fehler (etwa ein abgezogener USB-Stick), daher ist das Letzte vielleicht nicht gespeichert. Prüfe den Datenträger und starte das Programm neu.",
    en: "The disk reports an error (a USB stick pulled out, say), so the last change may not be stored. Check the disk and start the program again.",
  },
  {
    error: "FOREIGN KEY constraint failed",
    de: "Worauf sich das bezieht (das Turnier, eine Klasse oder ein Land), wurde inzwischen gelöscht (etwa in einem zweiten Velmora), daher wurde nichts gespeichert. Öffne die Seite neu, um zu sehen, was gespeichert ist.",
    en: "What this refers to (the tournament, a class or a country) was deleted meanwhile (in a second Velmora, say), so nothing was stored. Open the page again to see what is stored.",
  },
];

describe("refusals of the PC in the interface's language", () => {
  test.each(cases)("$error", async ({ error, de, en }) => {
    await i18n.changeLanguage("de");
    expect(failureText(error)).toBe(de);
    expect(failureText(new Error(error).message)).toBe(de);
    await i18n.changeLanguage("en");
    expect(failureText(error)).toBe(en);
  });

  test("another error is no refusal of the PC, and its toast is its own text", async () => {
    await i18n.changeLanguage("de");
    for (const error of [
      "Participant not found: 7",
      "Invalid backup file extension",
      "UNIQUE constraint failed: countries.name",
      "FOREIGN KEY constraint failed: row 3 of participants refers to a missing row of tournaments",
    ]) {
      expect(failureText(error)).toBeNull();
    }
    showFailure("Invalid backup file extension");
    expect(toast.error).toHaveBeenLastCalledWith("Invalid backup file extension");
  });

  test("a refusal's toast is in the interface's words, with the program's text below but for its own", async () => {
    await i18n.changeLanguage("de");
    showFailure(cases[1].error);
    expect(toast.error).toHaveBeenLastCalledWith(cases[1].de, { description: cases[1].error });
    showFailure(cases[8].error);
    expect(toast.error).toHaveBeenLastCalledWith(cases[8].de);
  });
});
