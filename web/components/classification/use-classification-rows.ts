import { useRef, useState } from "react";
import { draftOf, emptyDraft, isBlank, type ClassificationDraft, type ClassificationEntry } from "./classification-kinds";
import type { ClassificationChanges } from "./use-classification-entries";

/** What a row's fields change: one field or more of its draft, the others kept. */
export type DraftEdit = (fields: Partial<ClassificationDraft>) => void;

// A row sends one save at a time: Enter pressed again, or its save button, while
// the draft is still on its way would send it twice, and a second new entry of
// the same name is refused by the database in its own words.
function useOneSaveAtATime() {
  const saving = useRef(false);
  return (send: () => Promise<void>) => {
    if (saving.current) return;
    saving.current = true;
    void send().finally(() => {
      saving.current = false;
    });
  };
}

/**
 * The add row and the one entry being edited, each with the draft typed into
 * it. A draft whose name is blank is not sent.
 */
export function useClassificationRows({ add, update }: ClassificationChanges) {
  const [added, setAdded] = useState<ClassificationDraft>(emptyDraft);
  const [addRowShown, setAddRowShown] = useState(false);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [edited, setEdited] = useState<ClassificationDraft>(emptyDraft);
  const sendAdded = useOneSaveAtATime();
  const sendEdited = useOneSaveAtATime();

  const editAdded: DraftEdit = (fields) => setAdded((draft) => ({ ...draft, ...fields }));
  const editEdited: DraftEdit = (fields) => setEdited((draft) => ({ ...draft, ...fields }));
  const closeAddRow = () => {
    setAddRowShown(false);
    setAdded(emptyDraft);
  };

  return {
    addRow: {
      shown: addRowShown,
      draft: added,
      edit: editAdded,
      toggle: () => setAddRowShown((shown) => !shown),
      close: closeAddRow,
      save: () => {
        if (!isBlank(added.name)) sendAdded(() => add(added, closeAddRow));
      },
    },
    editRow: {
      id: editingId,
      draft: edited,
      edit: editEdited,
      start: (entry: ClassificationEntry) => {
        setEditingId(entry.id);
        setEdited(draftOf(entry));
      },
      close: () => setEditingId(null),
      save: (entry: ClassificationEntry) => {
        if (!isBlank(edited.name)) sendEdited(() => update(entry, edited, () => setEditingId(null)));
      },
    },
  };
}
