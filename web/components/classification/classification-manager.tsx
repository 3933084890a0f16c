import { Pencil, Plus, Save, Trash2, X } from "lucide-react";
import { useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { FlagImage } from "@/components/flags/flag-image";
import { FlagPicker } from "@/components/flags/flag-picker";
import { Button } from "@/components/ui/button";
import { ConfirmDialog } from "@/components/ui/confirm-dialog";
import { Input } from "@/components/ui/input";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/components/ui/table";
import { classificationKinds, type ClassificationType } from "./classification-kinds";
import { useClassificationEntries } from "./use-classification-entries";
import { useClassificationRows } from "./use-classification-rows";

export interface ClassificationManagerProps {
  type: ClassificationType;
  tournamentId: string;
}

function onKeys(actions: Partial<Record<string, () => void>>) {
  return (event: KeyboardEvent<HTMLInputElement>) => {
    const action = actions[event.key];
    if (action) {
      event.preventDefault();
      action();
    }
  };
}

export function ClassificationManager({ type, tournamentId }: ClassificationManagerProps) {
  const { t } = useTranslation();
  const kind = classificationKinds[type];
  const changes = useClassificationEntries(kind, tournamentId);
  const { entries } = changes;
  const { addRow, editRow } = useClassificationRows(changes);
  const [deletionId, setDeletionId] = useState<string | null>(null);

  const confirmDeletion = () => {
    const id = deletionId;
    setDeletionId(null);
    if (id !== null) void changes.remove(id);
  };

  const columnCount = kind.hasFlagAndAbbreviation ? 4 : 2;

  return (
    <div className="space-y-3">
      <div className="flex justify-end">
        <Button variant="outline" size="sm" onClick={addRow.toggle}>
          <Plus />
          {t("common.add")}
        </Button>
      </div>

      {addRow.shown && (
        <div className="flex items-center gap-2 rounded-md bg-muted p-2">
          {kind.hasFlagAndAbbreviation && (
            <FlagPicker value={addRow.draft.flagCode} onChange={(flagCode) => addRow.edit({ flagCode })} />
          )}
          <Input
            value={addRow.draft.name}
            onChange={(event) => addRow.edit({ name: event.target.value })}
            onKeyDown={onKeys({ Enter: addRow.save })}
            placeholder={t("common.name")}
            className="flex-1 bg-background"
          />
          {kind.hasFlagAndAbbreviation && (
            <Input
              value={addRow.draft.abbreviation}
              onChange={(event) => addRow.edit({ abbreviation: event.target.value })}
              onKeyDown={onKeys({ Enter: addRow.save })}
              placeholder={t("common.abbreviation")}
              className="w-32 bg-background"
            />
          )}
          <Button size="sm" onClick={addRow.save} aria-label={t("common.save")}>
            <Save />
          </Button>
          <Button size="sm" variant="ghost" onClick={addRow.close} aria-label={t("common.cancel")}>
            <X />
          </Button>
        </div>
      )}

      <Table>
        <TableHeader>
          <TableRow>
            {kind.hasFlagAndAbbreviation && <TableHead className="w-16">{t("tournament.flag")}</TableHead>}
            <TableHead>{t("common.name")}</TableHead>
            {kind.hasFlagAndAbbreviation && <TableHead>{t("common.abbreviation")}</TableHead>}
            <TableHead className="w-24">{t("common.actions")}</TableHead>
          </TableRow>
        </TableHeader>
        <TableBody>
          {entries.length === 0 && (
            <TableRow>
              <TableCell colSpan={columnCount} className="text-center text-muted-foreground">
                {t("common.noData")}
              </TableCell>
            </TableRow>
          )}
          {entries.map((entry) =>
            entry.id === editRow.id ? (
              <TableRow key={entry.id}>
                {kind.hasFlagAndAbbreviation && (
                  <TableCell>
                    <FlagPicker
                      value={editRow.draft.flagCode}
                      onChange={(flagCode) => editRow.edit({ flagCode })}
                    />
                  </TableCell>
                )}
                <TableCell>
                  <Input
                    autoFocus
                    value={editRow.draft.name}
                    onChange={(event) => editRow.edit({ name: event.target.value })}
                    onKeyDown={onKeys({ Enter: () => editRow.save(entry), Escape: editRow.close })}
                    aria-label={t("common.name")}
                    className="h-8"
                  />
                </TableCell>
                {kind.hasFlagAndAbbreviation && (
                  <TableCell>
                    <Input
                      value={editRow.draft.abbreviation}
                      onChange={(event) => editRow.edit({ abbreviation: event.target.value })}
                      onKeyDown={onKeys({ Enter: () => editRow.save(entry), Escape: editRow.close })}
                      aria-label={t("common.abbreviation")}
                      className="h-8 w-32"
                    />
                  </TableCell>
                )}
                <TableCell>
                  <div className="flex">
                    <Button variant="ghost" size="icon" className="size-8" onClick={() => editRow.save(entry)} aria-label={t("common.save")}>
                      <Save />
                    </Button>
                    <Button variant="ghost" size="icon" className="size-8" onClick={editRow.close} aria-label={t("common.cancel")}>
                      <X />
                    </Button>
                  </div>
                </TableCell>
              </TableRow>
            ) : (
              <TableRow key={entry.id}>
                {"abbreviation" in entry && (
                  <TableCell>
                    <FlagImage code={entry.flag_code} width={24} height={16} />
                  </TableCell>
                )}
                <TableCell>{entry.name}</TableCell>
                {"abbreviation" in entry && <TableCell>{entry.abbreviation}</TableCell>}
                <TableCell>
                  <div className="flex">
                    <Button variant="ghost" size="icon" className="size-8" onClick={() => editRow.start(entry)} aria-label={t("common.edit")}>
                      <Pencil />
                    </Button>
                    <Button variant="ghost" size="icon" className="size-8" onClick={() => setDeletionId(entry.id)} aria-label={t("common.delete")}>
                      <Trash2 />
                    </Button>
                  </div>
                </TableCell>
              </TableRow>
            ),
          )}
        </TableBody>
      </Table>

      <ConfirmDialog
        open={deletionId !== null}
        onOpenChange={(open) => {
          if (!open) setDeletionId(null);
        }}
        title={t("common.delete")}
        description={t("tournament.confirmDeleteClassification")}
        onConfirm={confirmDeletion}
        variant="destructive"
      />
    </div>
  );
}
