import { Pencil, Plus, Save, Trash2, X } from "lucide-react";
import { useCallback, useEffect, useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { FlagImage } from "@/components/flags/flag-image";
import { FlagPicker } from "@/components/flags/flag-picker";
import { Button } from "@/components/ui/button";
import { ConfirmDialog } from "@/components/ui/confirm-dialog";
import { Input } from "@/components/ui/input";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/components/ui/table";
import { showFailure } from "@/shell/failures";
import { useLatestRequest } from "@/shell/latest-request";
import {
  classificationKinds,
  draftOf,
  emptyDraft,
  isBlank,
  type ClassificationDraft,
  type ClassificationEntry,
  type ClassificationType,
} from "./classification-kinds";

export interface ClassificationManagerProps {
  type: ClassificationType;
  tournamentId: string;
}

function onEnter(action: () => void) {
  return (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      event.preventDefault();
      action();
    }
  };
}

export function ClassificationManager({ type, tournamentId }: ClassificationManagerProps) {
  const { t } = useTranslation();
  const kind = classificationKinds[type];
  const [entries, setEntries] = useState<ClassificationEntry[]>([]);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [edited, setEdited] = useState<ClassificationDraft>(emptyDraft);
  const [added, setAdded] = useState<ClassificationDraft>(emptyDraft);
  const [addRowShown, setAddRowShown] = useState(false);
  const [deletionId, setDeletionId] = useState<string | null>(null);
  // Only the newest list request may fill the table: an answer for a tournament
  // or kind that is no longer shown, or one overtaken by a later reload, is dropped.
  const loads = useLatestRequest();

  const load = useCallback(async () => {
    const isLatest = loads.start();
    try {
      const list = await kind.list(tournamentId);
      if (isLatest()) setEntries(list);
    } catch (error) {
      if (isLatest()) showFailure(error);
    }
  }, [kind, tournamentId, loads]);

  useEffect(() => {
    void load();
  }, [load]);

  // Every change ends the same way: on failure the rows stay as they are; on
  // success the caller's rows close, the list is read anew and success is shown.
  const change = async (send: () => Promise<unknown>, closeRows: () => void) => {
    try {
      await send();
    } catch (error) {
      showFailure(error);
      return;
    }
    closeRows();
    await load();
    toast.success(t("common.success"));
  };

  const add = () => {
    if (isBlank(added.name)) return;
    void change(
      () => kind.add(tournamentId, added),
      () => {
        setAdded(emptyDraft);
        setAddRowShown(false);
      },
    );
  };

  const startEditing = (entry: ClassificationEntry) => {
    setEditingId(entry.id);
    setEdited(draftOf(entry));
  };

  const saveEdit = (entry: ClassificationEntry) => {
    if (isBlank(edited.name)) return;
    void change(() => kind.update(entry, edited), () => setEditingId(null));
  };

  const confirmDeletion = () => {
    const id = deletionId;
    setDeletionId(null);
    if (id !== null) void change(() => kind.remove(id), () => {});
  };

  const closeAddRow = () => {
    setAddRowShown(false);
    setAdded(emptyDraft);
  };

  const columnCount = kind.hasFlagAndAbbreviation ? 4 : 2;

  return (
    <div className="space-y-3">
      <div className="flex justify-end">
        <Button variant="outline" size="sm" onClick={() => setAddRowShown((shown) => !shown)}>
          <Plus />
          {t("common.add")}
        </Button>
      </div>

      {addRowShown && (
        <div className="flex items-center gap-2 rounded-md bg-muted p-2">
          {kind.hasFlagAndAbbreviation && (
            <FlagPicker value={added.flagCode} onChange={(flagCode) => setAdded((draft) => ({ ...draft, flagCode }))} />
          )}
          <Input
            value={added.name}
            onChange={(event) => setAdded((draft) => ({ ...draft, name: event.target.value }))}
            onKeyDown={onEnter(add)}
            placeholder={t("common.name")}
            className="flex-1 bg-background"
          />
          {kind.hasFlagAndAbbreviation && (
            <Input
              value={added.abbreviation}
              onChange={(event) => setAdded((draft) => ({ ...draft, abbreviation: event.target.value }))}
              onKeyDown={onEnter(add)}
              placeholder={t("common.abbreviation")}
              className="w-32 bg-background"
            />
          )}
          <Button size="sm" onClick={add} aria-label={t("common.save")}>
            <Save />
          </Button>
          <Button size="sm" variant="ghost" onClick={closeAddRow} aria-label={t("common.cancel")}>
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
            entry.id === editingId ? (
              <TableRow key={entry.id}>
                {kind.hasFlagAndAbbreviation && (
                  <TableCell>
                    <FlagPicker
                      value={edited.flagCode}
                      onChange={(flagCode) => setEdited((draft) => ({ ...draft, flagCode }))}
                    />
                  </TableCell>
                )}
                <TableCell>
                  <Input
                    autoFocus
                    value={edited.name}
                    onChange={(event) => setEdited((draft) => ({ ...draft, name: event.target.value }))}
                    onKeyDown={onEnter(() => saveEdit(entry))}
                    aria-label={t("common.name")}
                    className="h-8"
                  />
                </TableCell>
                {kind.hasFlagAndAbbreviation && (
                  <TableCell>
                    <Input
                      value={edited.abbreviation}
                      onChange={(event) => setEdited((draft) => ({ ...draft, abbreviation: event.target.value }))}
                      onKeyDown={onEnter(() => saveEdit(entry))}
                      aria-label={t("common.abbreviation")}
                      className="h-8 w-32"
                    />
                  </TableCell>
                )}
                <TableCell>
                  <div className="flex">
                    <Button variant="ghost" size="icon" className="size-8" onClick={() => saveEdit(entry)} aria-label={t("common.save")}>
                      <Save />
                    </Button>
                    <Button variant="ghost" size="icon" className="size-8" onClick={() => setEditingId(null)} aria-label={t("common.cancel")}>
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
                    <Button variant="ghost" size="icon" className="size-8" onClick={() => startEditing(entry)} aria-label={t("common.edit")}>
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
