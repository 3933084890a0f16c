import { Download, Upload } from "lucide-react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { createBackup, getExeDir, restoreBackup } from "@/api/commands";
import { ask, makeDirectory, openDialog, saveDialog } from "@/api/platform";
import { Button } from "@/components/ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { showFailure } from "@/shell/failures";
import { joinPath } from "@/shell/file-paths";
import { backupFileName } from "./backup-file-name";
import { reloadInterface } from "./reload-interface";

const databaseFilters = [{ name: "SQLite Database", extensions: ["db"] }];
// Every name a backup may have been saved under.
const backupFilters = [{ name: "SQLite Database", extensions: ["db", "sqlite", "backup", "bak"] }];

// Long enough for the success message to be read before the interface starts over.
const reloadDelayMs = 1000;

// The program's backups folder, made if it is missing: a dialog opens only a
// folder that exists, and would otherwise start beside the program or on the
// desktop's list of recent files.
async function backupsFolder() {
  const folder = joinPath(await getExeDir(), "backups");
  await makeDirectory(folder).catch((error) => console.warn("Failed to create the backups folder:", error));
  return folder;
}

export function BackupTab() {
  const { t } = useTranslation();

  const backUp = async () => {
    try {
      const name = backupFileName(new Date());
      const folder = await backupsFolder();
      const path = await saveDialog({
        title: t("settings.createBackup"),
        defaultPath: joinPath(folder, name),
        filters: databaseFilters,
      });
      if (path === null) return;
      await createBackup(path);
      toast.success(t("settings.backupCreated", { path }));
    } catch (error) {
      showFailure(error);
    }
  };

  const restore = async () => {
    try {
      const path = await openDialog({
        title: t("settings.restoreBackup"),
        defaultPath: await backupsFolder(),
        filters: backupFilters,
      });
      if (path === null) return;
      const confirmed = await ask(t("settings.restoreConfirm"), { title: t("settings.restoreBackup"), kind: "warning" });
      if (!confirmed) return;
      await restoreBackup(path);
      toast.success(t("settings.restoreSuccess"));
      window.setTimeout(reloadInterface, reloadDelayMs);
    } catch (error) {
      showFailure(error);
    }
  };

  return (
    <Card>
      <CardHeader>
        <CardTitle>{t("settings.backup")}</CardTitle>
      </CardHeader>
      <CardContent className="space-y-4">
        <div className="flex flex-wrap gap-2">
          <Button onClick={() => void backUp()}>
            <Download />
            {t("settings.createBackup")}
          </Button>
          <Button variant="outline" onClick={() => void restore()}>
            <Upload />
            {t("settings.restoreBackup")}
          </Button>
        </div>
        <p className="text-sm text-muted-foreground">{t("settings.backupDescription")}</p>
      </CardContent>
    </Card>
  );
}
