import { useVirtualizer } from "@tanstack/react-virtual";
import { useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import type { Participant } from "@/api/types";
import { genderLabelKeys, participantDisplayName } from "@/components/participant-labels";
import { Table, TableBody, TableHead, TableHeader, TableRow, TableSpacerRow } from "@/components/ui/table";
import { columnWidths, nameWords } from "./column-widths";
import { revealCell } from "./reveal-cell";
import { draftOf, scoreFields, scoreRows, type CellAddress } from "./score-fields";
import { ScoreRow, type CellActions, type GridTexts } from "./score-row";
import { useRowSaves } from "./use-row-saves";
import { widestWord } from "./widest-word";
import { failureText } from "@/shell/failures";
import { usePrinting } from "@/shell/use-printing";

// A row as drawn: one line of text beside the cells' 2rem buttons.
const ESTIMATED_ROW_HEIGHT = 49;
// Rows drawn beyond each edge of the box: a Tab to the next row always meets it drawn.
const OVERSCAN = 10;

// The characters of the names measured, per font, kept between the grid's showings.
const characterWidths = new Map<string, Map<string, number>>();

// The widest word of the names in the name column's text.
function widestNameWord(participants: readonly Participant[], font: string): number {
  if (typeof OffscreenCanvas === "undefined") return 0;
  const context = new OffscreenCanvas(1, 1).getContext("2d");
  if (!context) return 0;
  context.font = font;
  let measured = characterWidths.get(font);
  if (!measured) characterWidths.set(font, (measured = new Map()));
  const words = participants.flatMap((participant) => nameWords(participantDisplayName(participant)));
  return Math.ceil(widestWord(words, (text) => context.measureText(text).width, measured));
}

const sameCell = (left: CellAddress | null, right: CellAddress) =>
  left !== null && left.id === right.id && left.field === right.field;

// Fixed widths, so no column moves while rows scroll by or a cell turns into its
// input (see column-widths, and these classes for paper): the score columns are as
// wide as their inputs, the class columns grow with the window, so that their badges
// show whole where there is room, and the name and club share the rest, the name
// never narrower than its longest word; where that does not fit, the box scrolls
// sideways. The texts have narrow side padding, so that at 1280 a word of a club as
// long as "Traditionelle" fits on its line.
const infoColumns = [
  // Where the box scrolls sideways the names stay at its left edge, so the row being typed is always named.
  { key: "common.name", width: undefined, padding: "sticky left-0 z-[1] bg-card px-1 print:static" },
  { key: "participant.gender", width: "w-[86px]", padding: "px-1" },
  { key: "participant.club", width: undefined, padding: "px-1" },
  { key: "participant.bowClass", width: "w-[11.5%]", padding: undefined },
  { key: "participant.ageClass", width: "w-[10.5%]", padding: undefined },
] as const;

export type ScoreGridProps = {
  /** The tournament whose rows the grid shows; rows not stored when it goes are kept for its next grid. */
  tournamentId: string;
  participants: Participant[];
  /** The number the read of `participants` took when it started (see read-order). */
  readAt: number;
  bowClassFilter: string;
  ageClassFilter: string;
  genderFilter: string;
  /** Set while the page reads participants changed elsewhere; due saves wait for them. */
  holdSaves?: boolean;
};

export function ScoreGrid({
  tournamentId,
  participants,
  readAt,
  bowClassFilter,
  ageClassFilter,
  genderFilter,
  holdSaves = false,
}: ScoreGridProps) {
  const { t } = useTranslation();
  const [editing, setEditingState] = useState<CellAddress | null>(null);
  const saves = useRowSaves({ tournamentId, participants, readAt, editing, holdSaves });
  const editingRef = useRef<CellAddress | null>(null);
  // The cell whose own button takes the focus once its input has gone, so the
  // keyboard goes on from there instead of from the page's start.
  const focusBack = useRef<CellAddress | null>(null);
  // The cell opened as it stands, until its first key, which replaces the whole text.
  const fresh = useRef<CellAddress | null>(null);
  const printing = usePrinting();
  const scroller = useRef<HTMLDivElement>(null);
  const header = useRef<HTMLTableSectionElement>(null);
  const [headerHeight, setHeaderHeight] = useState(0);
  // The box's width and the root's em, which the text size scales, and the names' font.
  const [room, setRoom] = useState<{ box: number; rem: number; font: string } | null>(null);

  const rows = useMemo(
    () => scoreRows(participants, { bowClassId: bowClassFilter, ageClassId: ageClassFilter, gender: genderFilter }),
    [participants, bowClassFilter, ageClassFilter, genderFilter],
  );

  const texts = useMemo<GridTexts>(
    () => ({
      headers: Object.fromEntries(scoreFields.map(({ field, headerKey }) => [field, t(headerKey)])) as GridTexts["headers"],
      genders: Object.fromEntries(Object.entries(genderLabelKeys).map(([gender, key]) => [gender, t(key)])),
      saving: t("scoring.saving"),
      saved: t("scoring.saved"),
      notStored: t("scoring.notStored"),
      // A refusal of the PC in the interface's words with what to do; any other error as the program gave it.
      notStoredReason: (reason) => t("scoring.notStoredReason", { reason: failureText(reason) ?? reason }),
      saveAgain: t("scoring.saveAgain"),
      changedElsewhere: t("scoring.changedElsewhereShort"),
      storedElsewhere: (value) => t("scoring.storedElsewhere", { value }),
      keepTyped: t("scoring.keepTyped"),
      takeStored: t("scoring.takeStored"),
      cellNotStored: t("scoring.cellNotStored"),
    }),
    [t],
  );

  // The header stays at the top of the box; rows start below it and scroll under it.
  // Watched rather than measured on every drawing, which would lay the page out on each key.
  const hasRows = rows.length > 0;
  useLayoutEffect(() => {
    const element = header.current;
    if (!element) return;
    const measure = () => setHeaderHeight(element.offsetHeight);
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [hasRows]);

  useLayoutEffect(() => {
    const box = scroller.current;
    if (!box) return;
    const measure = () => {
      const table = getComputedStyle(box.querySelector("table") ?? box);
      const rem = Number.parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
      setRoom({ box: box.clientWidth, rem, font: `500 ${table.fontSize} ${table.fontFamily}` });
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(box);
    return () => observer.disconnect();
  }, [hasRows]);

  const nameWord = useMemo(() => (room ? widestNameWord(rows, room.font) : 0), [rows, room?.font]);
  const widths = room && !printing ? columnWidths(room.box, room.rem, nameWord) : null;

  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => ESTIMATED_ROW_HEIGHT,
    overscan: OVERSCAN,
    scrollMargin: headerHeight,
    getItemKey: (index) => rows[index].id,
  });

  const setEditing = (cell: CellAddress | null) => {
    editingRef.current = cell;
    if (cell !== null) focusBack.current = null;
    setEditingState(cell);
  };

  // Opens a cell: as it stands, its first key then replacing the whole text, or
  // with `text` as its new text, as a key typed on its button gives it.
  const open = (cell: CellAddress, text: string | null) => {
    const alreadyOpen = sameCell(editingRef.current, cell);
    if (text !== null) {
      saves.change(cell.id, cell.field, text);
      fresh.current = null;
    } else if (!alreadyOpen) {
      fresh.current = cell;
    }
    if (!alreadyOpen) setEditing(cell);
  };

  const leaveToButton = (cell: CellAddress, input: HTMLInputElement) => {
    focusBack.current = cell;
    input.blur();
  };

  // Tab walks the six fields row by row in the order shown; none lies past either end.
  const neighbour = (cell: CellAddress, step: 1 | -1): CellAddress | null => {
    const fieldCount = scoreFields.length;
    const rowIndex = rows.findIndex((participant) => participant.id === cell.id);
    const fieldIndex = scoreFields.findIndex(({ field }) => field === cell.field);
    const next = rowIndex * fieldCount + fieldIndex + step;
    if (rowIndex < 0 || next < 0 || next >= rows.length * fieldCount) return null;
    return { id: rows[Math.floor(next / fieldCount)].id, field: scoreFields[next % fieldCount].field };
  };

  // Keys on a cell that is not being edited, as a spreadsheet takes them.
  const buttonKeys: Record<string, (cell: CellAddress, event: KeyboardEvent<HTMLButtonElement>) => boolean> = {
    Enter: (cell) => (open(cell, null), true),
    F2: (cell) => (open(cell, null), true),
    Backspace: (cell) => (open(cell, ""), true),
    Delete: (cell) => (open(cell, ""), true),
    // Past either end of the grid the focus moves on to the page's next control.
    Tab: (cell, event) => {
      const next = neighbour(cell, event.shiftKey ? -1 : 1);
      if (next) open(next, null);
      return next !== null;
    },
  };

  // The rows get one set of functions for the grid's whole life; it calls the newest handlers.
  const handlers = useRef<CellActions>(null!);
  handlers.current = {
    edit: (id, field) => open({ id, field }, null),
    buttonKeyDown: (id, field, event) => {
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      const cell = { id, field };
      const handled = /^[0-9]$/.test(event.key) ? (open(cell, event.key), true) : buttonKeys[event.key]?.(cell, event);
      if (handled) event.preventDefault();
    },
    opensFresh: (id, field) => sameCell(fresh.current, { id, field }),
    takeFirstKey: (id, field) => {
      if (!sameCell(fresh.current, { id, field })) return false;
      fresh.current = null;
      return true;
    },
    change: saves.change,
    leave: (id, field) => {
      saves.correct(id, field);
      if (sameCell(fresh.current, { id, field })) fresh.current = null;
      if (sameCell(editingRef.current, { id, field })) setEditing(null);
    },
    keyDown: (id, field, event: KeyboardEvent<HTMLInputElement>) => {
      const cell = { id, field };
      if (event.key === "Enter" || event.key === "Escape") {
        event.preventDefault();
        leaveToButton(cell, event.currentTarget);
      } else if (event.key === "Tab") {
        event.preventDefault();
        const next = neighbour(cell, event.shiftKey ? -1 : 1);
        if (!next) {
          leaveToButton(cell, event.currentTarget);
          return;
        }
        saves.correct(id, field);
        open(next, null);
      }
    },
    takesFocusBack: (id, field) => {
      if (!sameCell(focusBack.current, { id, field })) return false;
      focusBack.current = null;
      return true;
    },
    reveal: (cell) => {
      if (scroller.current) revealCell(scroller.current, cell, header.current?.offsetHeight ?? 0);
    },
    keepTyped: saves.keepTyped,
    takeStored: saves.takeStored,
    retry: saves.retry,
  };
  const actions = useMemo<CellActions>(
    () => ({
      edit: (id, field) => handlers.current.edit(id, field),
      buttonKeyDown: (id, field, event) => handlers.current.buttonKeyDown(id, field, event),
      opensFresh: (id, field) => handlers.current.opensFresh(id, field),
      takeFirstKey: (id, field) => handlers.current.takeFirstKey(id, field),
      change: (id, field, typed) => handlers.current.change(id, field, typed),
      leave: (id, field) => handlers.current.leave(id, field),
      keyDown: (id, field, event) => handlers.current.keyDown(id, field, event),
      takesFocusBack: (id, field) => handlers.current.takesFocusBack(id, field),
      reveal: (cell) => handlers.current.reveal(cell),
      keepTyped: (id) => handlers.current.keepTyped(id),
      takeStored: (id) => handlers.current.takeStored(id),
      retry: (id) => handlers.current.retry(id),
    }),
    [],
  );

  if (!hasRows) {
    return <p className="py-8 text-center text-muted-foreground">{t("scoring.noParticipantsFiltered")}</p>;
  }

  // A printout shows every row, not only those in the box.
  const drawn = printing
    ? rows.map((_, index) => ({ index, start: 0, end: 0 }))
    : virtualizer.getVirtualItems();
  const before = printing || drawn.length === 0 ? 0 : drawn[0].start - headerHeight;
  const after = printing || drawn.length === 0 ? 0 : virtualizer.getTotalSize() - (drawn[drawn.length - 1].end - headerHeight);

  const row = (index: number) => {
    const participant = rows[index];
    return (
      <ScoreRow
        key={participant.id}
        index={index}
        participant={participant}
        draft={saves.drafts.get(participant.id) ?? draftOf(participant)}
        status={saves.statuses[participant.id] ?? "idle"}
        trouble={saves.troubles.get(participant.id)}
        highlighted={saves.highlighted === participant.id}
        editingField={editing?.id === participant.id ? editing.field : null}
        texts={texts}
        actions={actions}
        measure={printing ? undefined : virtualizer.measureElement}
      />
    );
  };

  return (
    <Table
      scrollRef={scroller}
      scrollClassName="min-h-0 print:overflow-visible"
      className="table-fixed"
      // On the screen the columns take the widths made for the box; on paper those of their classes.
      style={widths ? { width: widths.reduce((sum, width) => sum + width, 0) } : undefined}
      // The box width the columns were made for: the sign that they fit the box as it stands.
      data-columns-for={widths ? room?.box : undefined}
    >
      <colgroup>
        {[
          ...infoColumns.map(({ key, width }) => ({ key, width })),
          ...scoreFields.map(({ field, isRoundScore }) => ({ key: field, width: isRoundScore ? "w-[60px]" : "w-[52px]" })),
          { key: "total", width: "w-[64px]" },
          { key: "status", width: "w-[80px]" },
        ].map(({ key, width }, index) => (
          <col key={key} className={width} style={widths ? { width: widths[index] } : undefined} />
        ))}
      </colgroup>
      <TableHeader ref={header} className="sticky top-0 z-10 bg-card shadow-[inset_0_-1px_0_var(--color-border)]">
        <TableRow className="hover:bg-transparent">
          {infoColumns.map(({ key, padding }) => (
            <TableHead key={key} className={padding}>
              {t(key)}
            </TableHead>
          ))}
          {scoreFields.map(({ field }) => (
            <TableHead key={field} className="px-1 text-center">
              {texts.headers[field]}
            </TableHead>
          ))}
          <TableHead className="px-1 text-center">{t("scoring.total")}</TableHead>
          <TableHead />
        </TableRow>
      </TableHeader>
      <TableBody>
        <TableSpacerRow height={before} />
        {drawn.map(({ index }) => row(index))}
        <TableSpacerRow height={after} />
      </TableBody>
    </Table>
  );
}
