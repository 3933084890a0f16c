import type { Language } from "@/shell/i18n";
import { readParticipantPieces } from "@/shell/participant-list/participant-pieces";
import {
  hasNames,
  importColumns,
  importRecord,
  isDuplicateRow,
  missingEntries,
  nameKey,
  newCountryAbbreviation,
  normalizeImportHeaders,
  type ImportLookups,
  type ImportRow,
} from "./import-rows";
import { readImportFile, type ImportFileReading } from "./read-import-file";

const previewRowCount = 5;

/** What the dialog shows of a file that was read: its first rows and the counts over all of them. */
export interface ImportSummary {
  count: number;
  duplicates: number;
  preview: { row: ImportRow; duplicate: boolean }[];
}

/** The countries and classes the rows name and the tournament lacks, in the order they appear. */
export interface MissingEntries {
  countries: { name: string; abbreviation: string }[];
  bowClasses: string[];
  ageClasses: string[];
}

/** The import command's arguments, written as JSON in UTF-8, and the rows left out for a missing name. */
export interface WrittenImport {
  args: Uint8Array;
  skipped: number;
}

export type ImportRequest =
  // The rows are marked against the names of the tournament's participants, read
  // here where the rows are, so that a long list is not parsed on the page's thread.
  | { kind: "read"; bytes: Uint8Array; language: Language; tournamentId: string }
  | { kind: "missing"; lookups: ImportLookups }
  | { kind: "write"; tournamentId: string; lookups: ImportLookups };

type ReadAnswer = Exclude<ImportFileReading, { kind: "sheet" }> | { kind: "sheet"; summary: ImportSummary };

export type ImportAnswer<Request extends ImportRequest> = Request extends { kind: "read" }
  ? ReadAnswer
  : Request extends { kind: "missing" }
    ? MissingEntries
    : WrittenImport;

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

  private async answerAny(request: ImportRequest): Promise<ReadAnswer | MissingEntries | WrittenImport> {
    if (request.kind === "read") return this.read(request.bytes, await existingNames(request.tournamentId), request.language);
    if (request.kind === "missing") return this.missing(request.lookups);
    return this.write(request.tournamentId, request.lookups);
  }

  private async read(bytes: Uint8Array, existingNames: Set<string>, language: Language): Promise<ReadAnswer> {
    this.rows = [];
    const reading = await readImportFile(bytes, language);
    if (reading.kind !== "sheet") return reading;
    this.rows = normalizeImportHeaders(reading.sheet.rows, reading.sheet.headers);
    const duplicates = this.rows.filter((row) => isDuplicateRow(row, existingNames)).length;
    const preview = this.rows
      .slice(0, previewRowCount)
      .map((row) => ({ row, duplicate: isDuplicateRow(row, existingNames) }));
    return { kind: "sheet", summary: { count: this.rows.length, duplicates, preview } };
  }

  private missing(lookups: ImportLookups): MissingEntries {
    return {
      countries: missingEntries(this.rows, importColumns.country, lookups.countries).map((name) => ({
        name,
        abbreviation: newCountryAbbreviation(this.rows, name),
      })),
      bowClasses: missingEntries(this.rows, importColumns.bowClass, lookups.bowClasses),
      ageClasses: missingEntries(this.rows, importColumns.ageClass, lookups.ageClasses),
    };
  }

  private write(tournamentId: string, lookups: ImportLookups): WrittenImport {
    const kept = this.rows.filter(hasNames);
    const participants = kept.map((row) => importRecord(row, lookups));
    return {
      args: new TextEncoder().encode(JSON.stringify({ tournamentId, participants })),
      skipped: this.rows.length - kept.length,
    };
  }
}
