import type { Language } from "@/shell/i18n";
import { readParticipantPieces } from "@/shell/participant-list/participant-pieces";
import { isDuplicateRow, nameKey, normalizeImportHeaders, type ImportRow } from "./import-rows";
import { readImportFile, type ImportFileReading } from "./read-import-file";
import { runImport, type ImportOutcome } from "./run-import";

const previewRowCount = 5;

/** What the dialog shows of a file that was read: its first rows and the counts over all of them. */
export interface ImportSummary {
  count: number;
  duplicates: number;
  preview: { row: ImportRow; duplicate: boolean }[];
}

export type ImportRequest =
  // The file is handed over as it was chosen and read here, and the rows are
  // marked against the names of the tournament's participants, read here too,
  // so that neither the bytes nor a long list pass the page's thread.
  | { kind: "read"; file: Blob; language: Language; tournamentId: string }
  // The countries, classes and rows are written from here, where the rows are.
  | { kind: "import"; tournamentId: string };

type ReadAnswer = Exclude<ImportFileReading, { kind: "sheet" }> | { kind: "sheet"; summary: ImportSummary };

export type ImportAnswer<Request extends ImportRequest> = Request extends { kind: "read" } ? ReadAnswer : ImportOutcome;

async function existingNames(tournamentId: string): Promise<Set<string>> {
  const names = new Set<string>();
  await readParticipantPieces(tournamentId, (piece) => {
    for (const participant of piece) names.add(nameKey(participant.first_name, participant.last_name));
  });
  return names;
}

/**
 * Holds the rows of the file last read, where they are read: a list of a
 * hundred thousand rows costs the page's thread a freeze whenever it is copied,
 * written as JSON or walked, so only the preview and the counts leave here.
 */
export class ImportSession {
  private rows: ImportRow[] = [];

  async answer<Request extends ImportRequest>(request: Request): Promise<ImportAnswer<Request>> {
    return (await this.answerAny(request)) as ImportAnswer<Request>;
  }

  private answerAny(request: ImportRequest): Promise<ReadAnswer | ImportOutcome> {
    return request.kind === "read" ? this.read(request) : runImport(request.tournamentId, this.rows);
  }

  private async read({ file, language, tournamentId }: Extract<ImportRequest, { kind: "read" }>): Promise<ReadAnswer> {
    this.rows = [];
    const names = await existingNames(tournamentId);
    const reading = await readImportFile(new Uint8Array(await file.arrayBuffer()), language);
    if (reading.kind !== "sheet") return reading;
    this.rows = normalizeImportHeaders(reading.sheet.rows, reading.sheet.headers);
    const duplicates = this.rows.filter((row) => isDuplicateRow(row, names)).length;
    const preview = this.rows.slice(0, previewRowCount).map((row) => ({ row, duplicate: isDuplicateRow(row, names) }));
    return { kind: "sheet", summary: { count: this.rows.length, duplicates, preview } };
  }
}
