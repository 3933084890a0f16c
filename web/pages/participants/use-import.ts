import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { changingParticipants } from "@/api/participant-changes";
import { showFailure } from "@/shell/failures";
import { currentLanguage } from "@/shell/i18n";
import { WorkerFailure } from "@/shell/worker-client";
import { importBounds, megabytes } from "./import-bounds";
import { refusalText, unreadableText } from "./import-refusals";
import type { ImportSummary } from "./import-session";
import { downloadImportTemplate } from "./import-template";
import { openImportWorker, type ImportWorker } from "./open-import-worker";

// Whatever the file, its preview or its refusal comes within the bound: a read
// that takes longer is ended with its worker.
const tooSlow = new Error("the file was not read in time");
function withinTime<T>(answer: Promise<T>): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(tooSlow), importBounds.readingSeconds * 1000);
  });
  return Promise.race([answer, late]).finally(() => clearTimeout(timer));
}

/**
 * The import dialog's file, its preview and the import itself. The rows stay in
 * the worker that read them, one for each file chosen, which the dialog ends
 * with `clear` or with another file.
 */
export function useImport(tournamentId: string) {
  const { t } = useTranslation();
  const [summary, setSummary] = useState<ImportSummary | null>(null);
  const [fileName, setFileName] = useState<string | null>(null);
  const [reading, setReading] = useState(false);
  const [importing, setImporting] = useState(false);
  const rowsWorker = useRef<ImportWorker | null>(null);
  // A dialog closed while its import runs lets the import finish with the worker.
  const importingWorker = useRef<ImportWorker | null>(null);

  const endWorker = () => {
    const worker = rowsWorker.current;
    rowsWorker.current = null;
    if (worker !== importingWorker.current) worker?.end();
  };
  useEffect(() => endWorker, []);

  const clear = () => {
    setSummary(null);
    setReading(false);
    setFileName(null);
    endWorker();
  };

  const showReadingFailure = (detail: string) => toast.error(t("participant.importError"), { description: detail });

  const readFile = async (file: File) => {
    setFileName(file.name);
    setSummary(null);
    endWorker();
    if (file.size > megabytes(importBounds.fileMegabytes)) {
      showReadingFailure(unreadableText(t, "fileMegabytes"));
      return;
    }
    setReading(true);
    const worker = openImportWorker();
    rowsWorker.current = worker;
    // A dialog closed, or given another file, ends the worker: its read ends quietly.
    const current = () => rowsWorker.current === worker;
    try {
      const read = await withinTime(worker.request({ kind: "read", file, tournamentId, language: currentLanguage() }));
      if (!current()) return;
      if (read.kind === "sheet") setSummary(read.summary);
      else showReadingFailure(refusalText(t, read));
    } catch (error) {
      if (!current()) return;
      if (error === tooSlow) worker.end();
      // A worker that failed as a whole (out of memory) failed on the file's content.
      const reason = error === tooSlow ? "readingSeconds" : error instanceof WorkerFailure ? "damaged" : null;
      const detail = error instanceof WorkerFailure ? error.detail : String(error);
      showReadingFailure(reason === null ? detail : refusalText(t, { kind: "unreadable", reason, detail }));
    } finally {
      if (current()) setReading(false);
    }
  };

  /** Imports the rows read; true once they are stored and the dialog may close. */
  const startImport = async (): Promise<boolean> => {
    const worker = rowsWorker.current;
    if ((summary?.count ?? 0) === 0 || worker === null) {
      toast.error(t("participant.importNoFile"));
      return false;
    }
    setImporting(true);
    importingWorker.current = worker;
    try {
      // The worker writes what the page's lists show: they are told once it has ended.
      const outcome = await changingParticipants(worker.request({ kind: "import", tournamentId }));
      toast.success(t("participant.importSuccess", { count: outcome.imported }));
      if (outcome.skipped > 0) toast.warning(t("participant.importSkipped", { count: outcome.skipped }));
      return true;
    } catch (error) {
      showFailure(error, t("participant.importError"));
      return false;
    } finally {
      importingWorker.current = null;
      if (rowsWorker.current !== worker) worker.end();
      setImporting(false);
    }
  };

  const saveTemplate = async () => {
    try {
      if (await downloadImportTemplate(currentLanguage(), t("participant.importTemplate"))) toast.success(t("common.success"));
    } catch (error) {
      showFailure(error);
    }
  };

  return { summary, fileName, reading, importing, rowCount: summary?.count ?? 0, readFile, startImport, clear, saveTemplate };
}
