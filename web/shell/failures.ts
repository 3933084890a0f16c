// Refusals an organiser's PC can give (a full disk, a read-only folder, a
// database held by another program or taken away under the running one, a
// file too large, a name too long, a tournament or class deleted meanwhile by a
// second copy of the program), told in the interface's language with
// what to do. The commands answer with the system's or the engine's own text,
// which other code compares; the kind is read from that text: the system's
// error number ("(os error 28)") and the engine's English messages, which do
// not change with the PC's language.
import { toast } from "sonner";
import { i18n } from "./i18n";

export type FailureKind =
  | "databaseGone"
  | "diskFull"
  | "readOnly"
  | "databaseLocked"
  | "fileTooLarge"
  | "nameTooLong"
  | "diskError"
  | "referenceGone";

// The first kind whose words the text holds; the program's own refusal first,
// since it names a file whose path may hold anything.
const kinds: { kind: FailureKind; words: RegExp }[] = [
  { kind: "databaseGone", words: /^The database file .+ was (replaced|removed|overwritten) while the program ran,/ },
  { kind: "diskFull", words: /\(os error (28|122)\)|database or disk is full/ },
  { kind: "readOnly", words: /\(os error (1|13|30)\)|attempt to write a readonly database/ },
  { kind: "databaseLocked", words: /database is locked|database table is locked/ },
  { kind: "fileTooLarge", words: /\(os error 27\)|string or blob too big/ },
  { kind: "nameTooLong", words: /\(os error 36\)/ },
  { kind: "diskError", words: /\(os error 5\)|disk I\/O error|unable to open database file/ },
  // The engine's own words alone: a restore's check names the row and its table after them.
  { kind: "referenceGone", words: /(^|: )FOREIGN KEY constraint failed$/ },
];

export function failureKind(error: unknown): FailureKind | null {
  const text = String(error);
  return kinds.find(({ words }) => words.test(text))?.kind ?? null;
}

// The details the program adds to some refusals, shown in the interface's words.
const keptCopy = /, then restore (.+) on the settings page: it holds everything stored until then\.$/;
const change = / was (replaced|removed|overwritten) while the program ran,/;
const roomNeeded = /; a restore needs ([\d.]+) MB free in .+, ([\d.]+) MB are free$/;

// The program's "141.2" megabytes as the interface's language writes them ("141,2 MB").
const megabytes = (shown: string) =>
  `${new Intl.NumberFormat(i18n.language, { minimumFractionDigits: 1, maximumFractionDigits: 1 }).format(Number(shown))} MB`;

/** The refusal in the interface's language with what to do, or null for an error of another kind. */
export function failureText(error: unknown): string | null {
  const kind = failureKind(error);
  if (kind === null) return null;
  const text = String(error);
  if (kind === "databaseGone") {
    const what = i18n.t(`failure.${text.match(change)![1]}`);
    const kept = text.match(keptCopy);
    return kept ? i18n.t("failure.databaseGoneKept", { what, kept: kept[1] }) : i18n.t("failure.databaseGone", { what });
  }
  const room = kind === "diskFull" ? text.match(roomNeeded) : null;
  if (room) return i18n.t("failure.diskFullRestore", { needed: megabytes(room[1]), free: megabytes(room[2]) });
  return i18n.t(`failure.${kind}`);
}

/**
 * An error toast: a refusal of the PC in the interface's words, with the program's text below it (which names the
 * file and the step), but for the program's own refusal, which the words already say whole; any other error as its text.
 * A `step` named leads the toast ("Import failed: …"), so the refusal says what it stopped.
 */
export function showFailure(error: unknown, step?: string) {
  const text = failureText(error);
  const led = (words: string) => (step === undefined ? words : `${step}: ${words}`);
  if (text === null) toast.error(led(String(error)));
  else if (failureKind(error) === "databaseGone") toast.error(led(text));
  else toast.error(led(text), { description: String(error) });
}
