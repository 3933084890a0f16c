import { AlertTriangle, Check, Loader2, RotateCcw, RotateCw } from "lucide-react";
import { memo, useId, useLayoutEffect, useRef, type KeyboardEvent } from "react";
import type { Participant } from "@/api/types";
import { participantDisplayName } from "@/components/participant-labels";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { TableCell, TableRow } from "@/components/ui/table";
import type { RowTrouble } from "./row-saves";
import {
  admitsEdit,
  draftTotal,
  isOverLimit,
  onlyDigits,
  scoreFields,
  type ScoreDraft,
  type ScoreField,
  type ScoreFieldSpec,
} from "./score-fields";
import type { SaveStatus } from "./use-row-saves";

/** The grid's translated texts, made once per language instead of once per row. */
export type GridTexts = {
  headers: Record<ScoreField, string>;
  genders: Partial<Record<string, string>>;
  saving: string;
  saved: string;
  notStored: string;
  notStoredReason: (reason: string) => string;
  saveAgain: string;
  changedElsewhere: string;
  storedElsewhere: (value: number) => string;
  keepTyped: string;
  takeStored: string;
  cellNotStored: string;
};

/** What a cell asks of the grid; the same functions for every row, so rows keep their drawing. */
export type CellActions = {
  /** A click on the cell: it opens as it stands. */
  edit: (id: string, field: ScoreField) => void;
  /** A key on the cell's button, which it does not edit. */
  buttonKeyDown: (id: string, field: ScoreField, event: KeyboardEvent<HTMLButtonElement>) => void;
  /** Whether the cell opened as it stands, so that its first key will replace the whole text (asked on focus). */
  opensFresh: (id: string, field: ScoreField) => boolean;
  /** Whether this key is the first since the cell opened as it stands; asking takes it. */
  takeFirstKey: (id: string, field: ScoreField) => boolean;
  change: (id: string, field: ScoreField, typed: string) => void;
  leave: (id: string, field: ScoreField) => void;
  keyDown: (id: string, field: ScoreField, event: KeyboardEvent<HTMLInputElement>) => void;
  /** Whether the cell's button takes the focus now that its input has gone (asked once). */
  takesFocusBack: (id: string, field: ScoreField) => boolean;
  /** Scrolls the cell with its whole row into the grid's view. */
  reveal: (cell: HTMLElement) => void;
  keepTyped: (id: string) => void;
  takeStored: (id: string) => void;
  retry: (id: string) => void;
};

export type ScoreRowProps = {
  index: number;
  participant: Participant;
  draft: ScoreDraft;
  status: SaveStatus;
  trouble: RowTrouble | undefined;
  highlighted: boolean;
  editingField: ScoreField | null;
  texts: GridTexts;
  actions: CellActions;
  measure?: (row: HTMLTableRowElement | null) => void;
};

// A class name longer than its column ends in an ellipsis instead of leaving the cell.
const classBadge = "inline-block max-w-full truncate align-middle";
// A name breaks between words and after hyphens, never inside a word: its column is
// as wide as its longest word. A club breaks inside a word only where that word
// alone is wider than its column.
const nameCell = "wrap-normal break-normal hyphens-manual px-1";
const clubCell = "wrap-break-word px-1";

export const ScoreRow = memo(function ScoreRow({
  index,
  participant,
  draft,
  status,
  trouble,
  highlighted,
  editingField,
  texts,
  actions,
  measure,
}: ScoreRowProps) {
  const name = participantDisplayName(participant);
  return (
    <TableRow
      ref={measure}
      data-index={index}
      data-highlighted={highlighted || undefined}
      data-unstored={trouble ? trouble.kind : undefined}
      className={mergeClassNames(
        "transition-colors duration-500",
        highlighted && "bg-green-100 hover:bg-green-100 dark:bg-green-900/30 dark:hover:bg-green-900/30",
      )}
    >
      <TableCell
        className={mergeClassNames(
          nameCell,
          "sticky left-0 z-[1] bg-card font-medium transition-colors duration-500 print:static",
          highlighted && "bg-green-100 dark:bg-green-900/30",
          trouble && "shadow-[inset_3px_0_0_var(--color-destructive)]",
        )}
      >
        {name}
      </TableCell>
      <TableCell className="px-1">{(participant.gender && texts.genders[participant.gender]) || "-"}</TableCell>
      <TableCell className={clubCell}>{participant.club}</TableCell>
      <TableCell className="px-1">{participant.bow_class_name ? <Badge className={classBadge} title={participant.bow_class_name}>{participant.bow_class_name}</Badge> : "-"}</TableCell>
      <TableCell className="px-1">
        {participant.age_class_name ? (
          <Badge variant="outline" className={classBadge} title={participant.age_class_name}>
            {participant.age_class_name}
          </Badge>
        ) : (
          "-"
        )}
      </TableCell>
      {scoreFields.map((spec) => (
        <ScoreCell
          key={spec.field}
          id={participant.id}
          spec={spec}
          text={draft[spec.field]}
          label={`${texts.headers[spec.field]} – ${name}`}
          editing={editingField === spec.field}
          notStored={trouble?.fields.includes(spec.field) ?? false}
          storedElsewhere={trouble?.kind === "conflict" ? trouble.stored[spec.field] : undefined}
          texts={texts}
          actions={actions}
        />
      ))}
      <TableCell className="whitespace-nowrap bg-green-50 px-1 text-center text-lg font-bold dark:bg-green-950/40">{draftTotal(draft)}</TableCell>
      <TableCell className="px-1 text-right">
        {trouble ? (
          <TroubleText id={participant.id} trouble={trouble} texts={texts} actions={actions} />
        ) : (
          <SaveStatusText status={status} texts={texts} />
        )}
      </TableCell>
    </TableRow>
  );
});

type ScoreCellProps = {
  id: string;
  spec: ScoreFieldSpec;
  text: string;
  label: string;
  editing: boolean;
  notStored: boolean;
  storedElsewhere: number | undefined;
  texts: GridTexts;
  actions: CellActions;
};

// The button and the input have the same height, so a row keeps its height while a cell is edited.
function ScoreCell({ id, spec, text, label, editing, notStored, storedElsewhere, texts, actions }: ScoreCellProps) {
  const button = useRef<HTMLButtonElement>(null);
  const valueId = useId();
  const noteId = useId();
  useLayoutEffect(() => {
    const element = button.current;
    if (editing || !element || !actions.takesFocusBack(id, spec.field)) return;
    element.focus({ preventScroll: true });
    actions.reveal(element);
  }, [editing, actions, id, spec.field]);
  const tint = spec.isRoundScore ? "bg-amber-50 font-bold dark:bg-amber-950/40" : "bg-blue-50 dark:bg-blue-950/40";
  const overLimit = isOverLimit(spec.field, text);
  const note = notStored
    ? [texts.cellNotStored, storedElsewhere === undefined ? null : texts.storedElsewhere(storedElsewhere)].filter(Boolean).join(", ")
    : null;
  return (
    <TableCell
      className={mergeClassNames(
        "cursor-pointer px-1 text-center",
        !editing && tint,
        notStored && "outline-2 -outline-offset-2 outline-dashed outline-destructive",
        overLimit && "outline-2 -outline-offset-2 outline-solid outline-red-500",
      )}
      onClick={() => actions.edit(id, spec.field)}
    >
      {editing ? (
        <ScoreInput id={id} spec={spec} text={text} label={label} overLimit={overLimit} noteId={note ? noteId : undefined} actions={actions} />
      ) : (
        <button
          ref={button}
          type="button"
          aria-label={label}
          // The name says which cell, the description what it holds, as a screen reader reads it back.
          aria-describedby={note ? `${valueId} ${noteId}` : valueId}
          className="flex h-8 w-full cursor-pointer flex-col items-center justify-center leading-none"
          onKeyDown={(event) => actions.buttonKeyDown(id, spec.field, event)}
          // Reached by the keyboard only: scrolling under a pressed pointer would take its click away.
          onFocus={(event) => {
            if (event.currentTarget.matches(":focus-visible")) actions.reveal(event.currentTarget);
          }}
        >
          <span id={valueId}>{text === "" ? "0" : text}</span>
          {storedElsewhere !== undefined && (
            // The number the organiser weighs against the typed one: plain digits (a line through them
            // would hide a 3 from an 8) in a red that stands out from the cell's tint in either theme.
            <span aria-hidden className="mt-0.5 text-[11px] font-semibold text-red-700 dark:text-red-300">
              {storedElsewhere}
            </span>
          )}
        </button>
      )}
      {note && (
        <span id={noteId} className="sr-only">
          {note}
        </span>
      )}
    </TableCell>
  );
}

type ScoreInputProps = Omit<ScoreCellProps, "editing" | "notStored" | "storedElsewhere" | "texts"> & {
  overLimit: boolean;
  noteId: string | undefined;
};

function ScoreInput({ id, spec, text, label, overLimit, noteId, actions }: ScoreInputProps) {
  const input = useRef<HTMLInputElement>(null);
  useLayoutEffect(() => {
    const element = input.current!;
    // Judged before the text changes, so a refused key leaves the selected number selected.
    // The first key after the cell opened as it stands replaces its whole text, wherever
    // the caret is by then, however soon the key comes.
    const take = (event: InputEvent) => {
      const incoming = event.data ?? event.dataTransfer?.getData("text/plain") ?? null;
      if (!admitsEdit(event.inputType, incoming)) {
        event.preventDefault();
        return;
      }
      if (!actions.takeFirstKey(id, spec.field)) return;
      event.preventDefault();
      const text = event.inputType.startsWith("delete") ? "" : onlyDigits(incoming ?? "");
      // The input reads the new text with the caret after it at once: where the text is
      // what it held, the grid has nothing to draw, and the old text, still selected,
      // would be replaced by the next key.
      element.value = text;
      element.setSelectionRange(text.length, text.length);
      actions.change(id, spec.field, text);
    };
    element.addEventListener("beforeinput", take);
    element.focus({ preventScroll: true });
    actions.reveal(element);
    return () => {
      element.removeEventListener("beforeinput", take);
      // A row scrolled out of the drawn window takes its input along: that too leaves the cell.
      actions.leave(id, spec.field);
    };
  }, [actions, id, spec.field]);
  return (
    <input
      ref={input}
      type="text"
      inputMode="numeric"
      aria-label={label}
      aria-describedby={noteId}
      aria-invalid={overLimit || undefined}
      value={text}
      onChange={(event) => actions.change(id, spec.field, event.target.value)}
      onBlur={() => actions.leave(id, spec.field)}
      onKeyDown={(event) => actions.keyDown(id, spec.field, event)}
      onFocus={(event) => {
        const element = event.currentTarget;
        // Opened by a digit, the cell holds that digit and the next one follows it.
        if (actions.opensFresh(id, spec.field)) element.select();
        else element.setSelectionRange(element.value.length, element.value.length);
      }}
      className={mergeClassNames(
        "h-8 rounded-md border border-input bg-background px-1 text-center text-sm shadow-sm focus-visible:outline-none focus-visible:ring-1 focus-visible:ring-ring",
        spec.isRoundScore ? "w-[52px] font-bold" : "w-[44px]",
      )}
    />
  );
}

const statusLooks = {
  saving: { icon: Loader2, className: "animate-pulse text-muted-foreground [&>svg]:animate-spin" },
  saved: { icon: Check, className: "text-green-600 dark:text-green-400" },
} as const;

function SaveStatusText({ status, texts }: { status: SaveStatus; texts: GridTexts }) {
  if (status === "idle") return null;
  const { icon: Icon, className } = statusLooks[status];
  return (
    // The icon above the text keeps the column narrow.
    <span className={mergeClassNames("inline-flex flex-col items-end gap-0.5 whitespace-nowrap text-xs", className)}>
      <Icon className="size-3 shrink-0" />
      {texts[status]}
    </span>
  );
}

type TroubleTextProps = { id: string; trouble: RowTrouble; texts: GridTexts; actions: CellActions };

// The row's values are not stored: it says so, and why, until a save of it goes through.
function TroubleText({ id, trouble, texts, actions }: TroubleTextProps) {
  const reason = trouble.kind === "failed" ? texts.notStoredReason(trouble.reason) : texts.changedElsewhere;
  const choices =
    trouble.kind === "failed"
      ? [{ label: texts.saveAgain, icon: RotateCw, act: actions.retry }]
      : [
          { label: texts.keepTyped, icon: Check, act: actions.keepTyped },
          { label: texts.takeStored, icon: RotateCcw, act: actions.takeStored },
        ];
  return (
    // The icon above the text keeps the column narrow, as the save status does.
    <span className="inline-flex flex-col items-end gap-0.5 text-right text-[11px] leading-tight text-destructive" title={reason}>
      <AlertTriangle aria-hidden className="size-3 shrink-0" />
      <span>{trouble.kind === "failed" ? texts.notStored : texts.changedElsewhere}</span>
      {trouble.kind === "failed" && <span className="sr-only">{reason}</span>}
      <span className="inline-flex gap-1">
        {choices.map(({ label, icon: Icon, act }) => (
          <Button
            key={label}
            type="button"
            variant="outline"
            size="icon"
            className="size-6 [&_svg]:size-3.5"
            aria-label={label}
            title={label}
            onClick={(event) => {
              event.stopPropagation();
              act(id);
            }}
          >
            <Icon />
          </Button>
        ))}
      </span>
    </span>
  );
}
