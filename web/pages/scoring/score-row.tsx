import { Check, Loader2 } from "lucide-react";
import { memo, useLayoutEffect, useRef, type KeyboardEvent } from "react";
import type { Participant } from "@/api/types";
import { participantDisplayName } from "@/components/participant-labels";
import { Badge } from "@/components/ui/badge";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { TableCell, TableRow } from "@/components/ui/table";
import { admitsEdit, draftTotal, isOverLimit, scoreFields, type ScoreDraft, type ScoreField, type ScoreFieldSpec } from "./score-fields";
import type { SaveStatus } from "./use-row-saves";

/** The grid's translated texts, made once per language instead of once per row. */
export type GridTexts = {
  headers: Record<ScoreField, string>;
  genders: Partial<Record<string, string>>;
  saving: string;
  saved: string;
};

/** What a cell asks of the grid; the same functions for every row, so rows keep their drawing. */
export type CellActions = {
  edit: (id: string, field: ScoreField) => void;
  change: (id: string, field: ScoreField, typed: string) => void;
  leave: (id: string, field: ScoreField) => void;
  keyDown: (id: string, field: ScoreField, event: KeyboardEvent<HTMLInputElement>) => void;
  /** Whether the cell's button takes the focus now that its input has gone (asked once). */
  takesFocusBack: (id: string, field: ScoreField) => boolean;
  /** Scrolls the cell with its whole row into the grid's view. */
  reveal: (cell: HTMLElement) => void;
};

export type ScoreRowProps = {
  index: number;
  participant: Participant;
  draft: ScoreDraft;
  status: SaveStatus;
  highlighted: boolean;
  editingField: ScoreField | null;
  texts: GridTexts;
  actions: CellActions;
  measure?: (row: HTMLTableRowElement | null) => void;
};

// A class name longer than its column ends in an ellipsis instead of leaving the cell.
const classBadge = "inline-block max-w-full truncate align-middle";

export const ScoreRow = memo(function ScoreRow({
  index,
  participant,
  draft,
  status,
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
      className={mergeClassNames(
        "transition-colors duration-500",
        highlighted && "bg-green-100 hover:bg-green-100 dark:bg-green-900/30 dark:hover:bg-green-900/30",
      )}
    >
      <TableCell className="wrap-break-word px-1 font-medium">{name}</TableCell>
      <TableCell className="px-1">{(participant.gender && texts.genders[participant.gender]) || "-"}</TableCell>
      <TableCell className="wrap-break-word px-1">{participant.club}</TableCell>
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
          actions={actions}
        />
      ))}
      <TableCell className="whitespace-nowrap bg-green-50 px-1 text-center text-lg font-bold dark:bg-green-950/40">{draftTotal(draft)}</TableCell>
      <TableCell className="px-1 text-right">
        <SaveStatusText status={status} texts={texts} />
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
  actions: CellActions;
};

// The button and the input have the same height, so a row keeps its height while a cell is edited.
function ScoreCell({ id, spec, text, label, editing, actions }: ScoreCellProps) {
  const button = useRef<HTMLButtonElement>(null);
  useLayoutEffect(() => {
    const element = button.current;
    if (editing || !element || !actions.takesFocusBack(id, spec.field)) return;
    element.focus({ preventScroll: true });
    actions.reveal(element);
  }, [editing, actions, id, spec.field]);
  const tint = spec.isRoundScore ? "bg-amber-50 font-bold dark:bg-amber-950/40" : "bg-blue-50 dark:bg-blue-950/40";
  const overLimit = isOverLimit(spec.field, text);
  return (
    <TableCell
      className={mergeClassNames(
        "cursor-pointer px-1 text-center",
        !editing && tint,
        overLimit && "outline-2 -outline-offset-2 outline-red-500",
      )}
      onClick={() => actions.edit(id, spec.field)}
    >
      {editing ? (
        <ScoreInput id={id} spec={spec} text={text} label={label} overLimit={overLimit} actions={actions} />
      ) : (
        <button
          ref={button}
          type="button"
          aria-label={label}
          className="h-8 w-full cursor-pointer text-center"
          // Reached by the keyboard only: scrolling under a pressed pointer would take its click away.
          onFocus={(event) => {
            if (event.currentTarget.matches(":focus-visible")) actions.reveal(event.currentTarget);
          }}
        >
          {text === "" ? "0" : text}
        </button>
      )}
    </TableCell>
  );
}

type ScoreInputProps = Omit<ScoreCellProps, "editing"> & { overLimit: boolean };

function ScoreInput({ id, spec, text, label, overLimit, actions }: ScoreInputProps) {
  const input = useRef<HTMLInputElement>(null);
  useLayoutEffect(() => {
    const element = input.current!;
    // Judged before the text changes, so a refused key leaves the selected number selected.
    const refuse = (event: InputEvent) => {
      const incoming = event.data ?? event.dataTransfer?.getData("text/plain") ?? null;
      if (!admitsEdit(event.inputType, incoming)) event.preventDefault();
    };
    element.addEventListener("beforeinput", refuse);
    element.focus({ preventScroll: true });
    actions.reveal(element);
    return () => {
      element.removeEventListener("beforeinput", refuse);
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
      aria-invalid={overLimit || undefined}
      value={text}
      onChange={(event) => actions.change(id, spec.field, event.target.value)}
      onBlur={() => actions.leave(id, spec.field)}
      onKeyDown={(event) => actions.keyDown(id, spec.field, event)}
      onFocus={(event) => event.currentTarget.select()}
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
