import { Download, FileSpreadsheet, Loader2, Upload } from "lucide-react";
import { useEffect, useRef, useState, type ChangeEvent } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { changingParticipants } from "@/api/participant-changes";
import { showFailure } from "@/shell/failures";
import { currentLanguage } from "@/shell/i18n";
import { WorkerFailure } from "@/shell/worker-client";
import { ImportPreview } from "./import-preview";
import type { ImportSummary } from "./import-session";
import { downloadImportTemplate } from "./import-template";
import { importBounds, megabytes, type ImportBound } from "./import-bounds";
import { openImportWorker, type ImportWorker } from "./open-import-worker";
import type { ImportFileReading, UnreadableReason } from "./read-import-file";

export interface ImportDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  tournamentId: string;
  onSuccess: () => void;
}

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

export function ImportDialog({ open, onOpenChange, tournamentId, onSuccess }: ImportDialogProps) {
  const { t } = useTranslation();
  // The rows themselves stay in the worker that read them.
  const [summary, setSummary] = useState<ImportSummary | null>(null);
  const [fileName, setFileName] = useState<string | null>(null);
  const [reading, setReading] = useState(false);
  const [importing, setImporting] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  const rowsWorker = useRef<ImportWorker | null>(null);
  // A dialog closed while its import runs lets the import finish with the worker.
  const importingWorker = useRef<ImportWorker | null>(null);
  const rowCount = summary?.count ?? 0;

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
    if (fileInput.current) fileInput.current.value = "";
  };

  const changeOpen = (next: boolean) => {
    if (!next) clear();
    onOpenChange(next);
  };

  const refusal = (reason: UnreadableReason) =>
    t("participant.importUnreadable", {
      detail: t(unreadableTexts[reason], { limit: reason in importBounds ? limitText(reason as ImportBound) : undefined }),
    });

  const readingFailureText = (reading: Exclude<ImportFileReading, { kind: "sheet" }>) => {
    if (reading.kind === "empty") return t("participant.importEmpty");
    if (reading.kind === "noSpreadsheet") return t("participant.importNoSpreadsheet");
    // The reader's own words, in English and about its inner workings, are for whoever looks into the file.
    console.error(`the import refused the file: ${reading.detail}`);
    return refusal(reading.reason);
  };

  const showReadingFailure = (detail: string) => toast.error(t("participant.importError"), { description: detail });

  const readFile = async (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    if (!file) return;
    // The same file, mended and chosen again, must be read again.
    event.target.value = "";
    setFileName(file.name);
    setSummary(null);
    endWorker();
    if (file.size > megabytes(importBounds.fileMegabytes)) {
      showReadingFailure(refusal("fileMegabytes"));
      return;
    }
    setReading(true);
    const worker = openImportWorker();
    rowsWorker.current = worker;
    // A dialog closed, or given another file, ends the worker: its read ends quietly.
    const current = () => rowsWorker.current === worker;
    try {
      const reading = await withinTime(worker.request({ kind: "read", file, tournamentId, language: currentLanguage() }));
      if (!current()) return;
      if (reading.kind === "sheet") setSummary(reading.summary);
      else showReadingFailure(readingFailureText(reading));
    } catch (error) {
      if (!current()) return;
      if (error === tooSlow) worker.end();
      // A worker that failed as a whole (out of memory) failed on the file's content.
      const reason = error === tooSlow ? "readingSeconds" : error instanceof WorkerFailure ? "damaged" : null;
      const detail = error instanceof WorkerFailure ? error.detail : String(error);
      showReadingFailure(reason === null ? detail : readingFailureText({ kind: "unreadable", reason, detail }));
    } finally {
      if (current()) setReading(false);
    }
  };

  const startImport = async () => {
    const worker = rowsWorker.current;
    if (rowCount === 0 || worker === null) {
      toast.error(t("participant.importNoFile"));
      return;
    }
    setImporting(true);
    importingWorker.current = worker;
    try {
      // The worker writes what the page's lists show: they are told once it has ended.
      const outcome = await changingParticipants(worker.request({ kind: "import", tournamentId }));
      toast.success(t("participant.importSuccess", { count: outcome.imported }));
      if (outcome.skipped > 0) toast.warning(t("participant.importSkipped", { count: outcome.skipped }));
      changeOpen(false);
      onSuccess();
    } catch (error) {
      toast.error(`${t("participant.importError")}: ${String(error)}`);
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

  return (
    <Dialog open={open} onOpenChange={changeOpen}>
      <DialogContent className="max-h-[90vh] max-w-[56rem] grid-cols-[minmax(0,1fr)] overflow-y-auto">
        <DialogHeader>
          <DialogTitle>{t("participant.import")}</DialogTitle>
          <DialogDescription>{t("participant.importColumns")}</DialogDescription>
        </DialogHeader>

        <div className="flex flex-wrap items-center gap-2">
          <input
            ref={fileInput}
            type="file"
            accept=".xlsx,.xls,.csv"
            className="hidden"
            data-testid="import-file"
            disabled={reading || importing}
            onChange={(event) => void readFile(event)}
          />
          <Button variant="outline" disabled={reading || importing} onClick={() => fileInput.current?.click()}>
            <FileSpreadsheet />
            {t("participant.importFile")}
          </Button>
          <Button variant="ghost" size="sm" className="text-muted-foreground" onClick={() => void saveTemplate()}>
            <Download />
            {t("participant.importTemplate")}
          </Button>
          {fileName !== null && (
            <Badge variant="secondary" className="gap-1">
              <FileSpreadsheet className="size-3" />
              {fileName}
            </Badge>
          )}
        </div>

        {reading && (
          <div className="flex items-center justify-center gap-2 py-6 text-sm text-muted-foreground">
            <Loader2 className="size-4 animate-spin" />
            {t("participant.importReading")}
          </div>
        )}

        {!reading && summary !== null && <ImportPreview summary={summary} />}

        <DialogFooter>
          <Button variant="outline" disabled={importing} onClick={() => changeOpen(false)}>
            {t("common.cancel")}
          </Button>
          <Button disabled={rowCount === 0 || importing || reading} onClick={() => void startImport()}>
            {importing ? (
              <>
                <Loader2 className="animate-spin" />
                {t("participant.importProcessing")}
              </>
            ) : (
              <>
                <Upload />
                {t("participant.importStart")} ({rowCount})
              </>
            )}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
