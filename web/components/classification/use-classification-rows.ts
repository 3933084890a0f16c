import { useRef, useState } from "react";
import {
  draftOf,
  emptyDraft,
  isBlank,
  sameDraft,
  type ClassificationDraft,
  type ClassificationEntry,
} from "./classification-kinds";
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
export function useClassificationRows({ entries, add, update }: ClassificationChanges) {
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
      // Editing moves to another entry only once what was typed in the open row
      // is kept: a changed draft is saved first, and one that cannot be (a blank
      // name, or a save refused) leaves its row open with the typing in it.
      start: (entry: ClassificationEntry) => {
        const moveTo = () => {
          setEditingId(entry.id);
          setEdited(draftOf(entry));
        };
        const open = entries.find((listed) => listed.id === editingId);
        if (open === undefined || sameDraft(edited, draftOf(open))) moveTo();
        else if (!isBlank(edited.name)) sendEdited(() => update(open, edited, moveTo));
      },
      close: () => setEditingId(null),
      save: (entry: ClassificationEntry) => {
        if (!isBlank(edited.name)) sendEdited(() => update(entry, edited, () => setEditingId(null)));
      },
    },
  };
}
