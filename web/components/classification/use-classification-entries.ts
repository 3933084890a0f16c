import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { showFailure } from "@/shell/failures";
import { useLatestRequest } from "@/shell/latest-request";
import type { ClassificationDraft, ClassificationEntry, ClassificationKind } from "./classification-kinds";

/** The entries of one kind for one tournament, and the changes made to them. */
export function useClassificationEntries(kind: ClassificationKind, tournamentId: string) {
  const { t } = useTranslation();
  const [entries, setEntries] = useState<ClassificationEntry[]>([]);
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

  // Every change ends the same way: on failure the rows stay as they are, with
  // what was typed in them; on success the caller's rows close, the list is read
  // anew and success is shown.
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

  return {
    entries,
    add: (draft: ClassificationDraft, closeRows: () => void) => change(() => kind.add(tournamentId, draft), closeRows),
    update: (entry: ClassificationEntry, draft: ClassificationDraft, closeRows: () => void) =>
      change(() => kind.update(entry, draft), closeRows),
    remove: (id: string) => change(() => kind.remove(id), () => {}),
  };
}

export type ClassificationChanges = ReturnType<typeof useClassificationEntries>;
