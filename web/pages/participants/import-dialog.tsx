import { Download, FileSpreadsheet, Loader2, Upload } from "lucide-react";
import { useRef, type ChangeEvent } from "react";
import { useTranslation } from "react-i18next";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { ImportPreview } from "./import-preview";
import { useImport } from "./use-import";

export interface ImportDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  tournamentId: string;
  onSuccess: () => void;
}

export function ImportDialog({ open, onOpenChange, tournamentId, onSuccess }: ImportDialogProps) {
  const { t } = useTranslation();
  const { summary, fileName, reading, importing, rowCount, readFile, startImport, clear, saveTemplate } = useImport(tournamentId);
  const fileInput = useRef<HTMLInputElement>(null);

  const changeOpen = (next: boolean) => {
    if (!next) {
      clear();
      if (fileInput.current) fileInput.current.value = "";
    }
    onOpenChange(next);
  };

  const chooseFile = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    if (!file) return;
    // The same file, mended and chosen again, must be read again.
    event.target.value = "";
    void readFile(file);
  };

  const runImport = async () => {
    if (!(await startImport())) return;
    changeOpen(false);
    onSuccess();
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
            onChange={chooseFile}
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
          <Button disabled={rowCount === 0 || importing || reading} onClick={() => void runImport()}>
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
