import { Check, Loader2 } from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { updateScore } from "@/api/commands";
import type { Participant } from "@/api/types";
import { genderLabelKeys, participantDisplayName } from "@/components/participant-labels";
import { Badge } from "@/components/ui/badge";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/components/ui/table";
import {
  draftOf,
  draftTotal,
  emptyScoreDraft,
  isOverLimit,
  limitScore,
  onlyDigits,
  parseScore,
  scoreFields,
  scoreRows,
  scoresToSave,
  type ScoreDraft,
  type ScoreField,
  type ScoreFieldSpec,
} from "./score-fields";

const SAVE_DELAY_MS = 500;
const STATUS_SHOWN_MS = 2000;
const HIGHLIGHT_MS = 3000;

type SaveStatus = "saving" | "saved" | "idle";
type CellAddress = { id: string; field: ScoreField };
type Timer = ReturnType<typeof setTimeout>;

const sameCell = (left: CellAddress | null, right: CellAddress | null) =>
  left !== null && right !== null && left.id === right.id && left.field === right.field;

export type ScoreGridProps = {
  participants: Participant[];
  onScoreUpdate: () => void;
  bowClassFilter: string;
  ageClassFilter: string;
  genderFilter: string;
};

export function ScoreGrid({ participants, onScoreUpdate, bowClassFilter, ageClassFilter, genderFilter }: ScoreGridProps) {
  const { t } = useTranslation();
  const [drafts, setDrafts] = useState<Record<string, ScoreDraft>>({});
  // The timers read this copy, so a save always sends the newest texts of its row.
  const latestDrafts = useRef<Record<string, ScoreDraft>>({});
  const [statuses, setStatuses] = useState<Record<string, SaveStatus>>({});
  const rowTimers = useRef(new Map<string, Timer>());
  const statusTimers = useRef(new Map<string, Timer>());
  const savesUnderWay = useRef(new Map<string, number>());
  const [editing, setEditingState] = useState<CellAddress | null>(null);
  const editingRef = useRef<CellAddress | null>(null);
  const [highlighted, setHighlighted] = useState<string | null>(null);
  const highlightTimer = useRef<Timer | null>(null);
  const removed = useRef(false);
  const onScoreUpdateRef = useRef(onScoreUpdate);
  onScoreUpdateRef.current = onScoreUpdate;

  const rows = useMemo(
    () => scoreRows(participants, { bowClassId: bowClassFilter, ageClassId: ageClassFilter, gender: genderFilter }),
    [participants, bowClassFilter, ageClassFilter, genderFilter],
  );

  const setEditing = (cell: CellAddress | null) => {
    editingRef.current = cell;
    setEditingState(cell);
  };

  const writeDraft = (id: string, draft: ScoreDraft) => {
    latestDrafts.current = { ...latestDrafts.current, [id]: draft };
    setDrafts(latestDrafts.current);
  };

  const setStatus = (id: string, status: SaveStatus) => setStatuses((shown) => ({ ...shown, [id]: status }));

  // A reload after a save brings the stored numbers; a row still being typed into,
  // waiting for its save or saving keeps its own texts, so nothing typed flickers back.
  useLayoutEffect(() => {
    const next = { ...latestDrafts.current };
    for (const participant of participants) {
      const busy =
        rowTimers.current.has(participant.id) ||
        (savesUnderWay.current.get(participant.id) ?? 0) > 0 ||
        editingRef.current?.id === participant.id;
      if (!busy || !next[participant.id]) next[participant.id] = draftOf(participant);
    }
    latestDrafts.current = next;
    setDrafts(next);
  }, [participants]);

  useEffect(() => {
    removed.current = false;
    const rowTimerMap = rowTimers.current;
    const statusTimerMap = statusTimers.current;
    return () => {
      removed.current = true;
      for (const timer of rowTimerMap.values()) clearTimeout(timer);
      for (const timer of statusTimerMap.values()) clearTimeout(timer);
      rowTimerMap.clear();
      statusTimerMap.clear();
      if (highlightTimer.current !== null) clearTimeout(highlightTimer.current);
    };
  }, []);

  const countSave = (id: string, step: 1 | -1) =>
    savesUnderWay.current.set(id, (savesUnderWay.current.get(id) ?? 0) + step);

  const save = useCallback(
    async (id: string, values: ReturnType<typeof scoresToSave>) => {
      if (removed.current) return;
      const statusTimer = statusTimers.current.get(id);
      if (statusTimer !== undefined) clearTimeout(statusTimer);
      statusTimers.current.delete(id);
      setStatus(id, "saving");
      countSave(id, 1);
      try {
        await updateScore(id, ...values);
      } catch (error) {
        countSave(id, -1);
        if (removed.current) return;
        console.error("Failed to save score:", error);
        setStatus(id, "idle");
        toast.error(t("scoring.saveFailed"));
        return;
      }
      countSave(id, -1);
      if (removed.current) return;
      setStatus(id, "saved");
      setHighlighted(id);
      if (highlightTimer.current !== null) clearTimeout(highlightTimer.current);
      highlightTimer.current = setTimeout(() => setHighlighted(null), HIGHLIGHT_MS);
      statusTimers.current.set(
        id,
        setTimeout(() => {
          statusTimers.current.delete(id);
          setStatus(id, "idle");
        }, STATUS_SHOWN_MS),
      );
      onScoreUpdateRef.current();
    },
    [t],
  );

  const scheduleSave = (id: string) => {
    const pending = rowTimers.current.get(id);
    if (pending !== undefined) clearTimeout(pending);
    rowTimers.current.set(
      id,
      setTimeout(() => {
        rowTimers.current.delete(id);
        void save(id, scoresToSave(latestDrafts.current[id] ?? emptyScoreDraft));
      }, SAVE_DELAY_MS),
    );
  };

  const change = (cell: CellAddress, typed: string) => {
    const draft = latestDrafts.current[cell.id] ?? emptyScoreDraft;
    writeDraft(cell.id, { ...draft, [cell.field]: onlyDigits(typed) });
    scheduleSave(cell.id);
  };

  // Leaving a cell shows what will be stored: "" becomes "0", "007" "7", a count of "12345" "9999".
  const correct = (cell: CellAddress) => {
    const draft = latestDrafts.current[cell.id];
    if (!draft) return;
    const corrected = String(limitScore(cell.field, parseScore(draft[cell.field])));
    if (corrected !== draft[cell.field]) writeDraft(cell.id, { ...draft, [cell.field]: corrected });
  };

  const leave = (cell: CellAddress) => {
    correct(cell);
    if (sameCell(editingRef.current, cell)) setEditing(null);
  };

  // Tab walks the six fields row by row in the order shown and never leaves the grid.
  const move = (cell: CellAddress, step: 1 | -1, input: HTMLInputElement) => {
    const fieldCount = scoreFields.length;
    const rowIndex = rows.findIndex((participant) => participant.id === cell.id);
    const fieldIndex = scoreFields.findIndex(({ field }) => field === cell.field);
    const next = rowIndex * fieldCount + fieldIndex + step;
    if (rowIndex < 0 || next < 0 || next >= rows.length * fieldCount) {
      input.blur();
      return;
    }
    correct(cell);
    setEditing({ id: rows[Math.floor(next / fieldCount)].id, field: scoreFields[next % fieldCount].field });
  };

  const keyDown = (cell: CellAddress) => (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter" || event.key === "Escape") {
      event.preventDefault();
      event.currentTarget.blur();
    } else if (event.key === "Tab") {
      event.preventDefault();
      move(cell, event.shiftKey ? -1 : 1, event.currentTarget);
    }
  };

  if (rows.length === 0) {
    return <p className="py-8 text-center text-muted-foreground">{t("scoring.noParticipantsFiltered")}</p>;
  }

  return (
    <Table>
      <TableHeader>
        <TableRow>
          <TableHead>{t("common.name")}</TableHead>
          <TableHead>{t("participant.gender")}</TableHead>
          <TableHead>{t("participant.club")}</TableHead>
          <TableHead>{t("participant.bowClass")}</TableHead>
          <TableHead>{t("participant.ageClass")}</TableHead>
          {scoreFields.map(({ field, headerKey, isRoundScore }) => (
            <TableHead key={field} className={mergeClassNames("text-center", isRoundScore ? "w-[100px]" : "w-[80px]")}>
              {t(headerKey)}
            </TableHead>
          ))}
          <TableHead className="w-[100px] text-center">{t("scoring.total")}</TableHead>
          <TableHead className="w-[100px]" />
        </TableRow>
      </TableHeader>
      <TableBody>
        {rows.map((participant) => {
          const draft = drafts[participant.id] ?? draftOf(participant);
          const name = participantDisplayName(participant);
          const genderKey = participant.gender ? genderLabelKeys[participant.gender] : undefined;
          return (
            <TableRow
              key={participant.id}
              data-highlighted={highlighted === participant.id || undefined}
              className={mergeClassNames(
                "transition-colors duration-500",
                highlighted === participant.id && "bg-green-100 hover:bg-green-100 dark:bg-green-900/30 dark:hover:bg-green-900/30",
              )}
            >
              <TableCell className="font-medium">{name}</TableCell>
              <TableCell>{genderKey ? t(genderKey) : "-"}</TableCell>
              <TableCell>{participant.club}</TableCell>
              <TableCell>{participant.bow_class_name ? <Badge>{participant.bow_class_name}</Badge> : "-"}</TableCell>
              <TableCell>
                {participant.age_class_name ? <Badge variant="outline">{participant.age_class_name}</Badge> : "-"}
              </TableCell>
              {scoreFields.map((spec) => {
                const cell = { id: participant.id, field: spec.field };
                return (
                  <ScoreCell
                    key={spec.field}
                    spec={spec}
                    text={draft[spec.field]}
                    label={`${t(spec.headerKey)} – ${name}`}
                    editing={sameCell(editing, cell)}
                    onEdit={() => setEditing(cell)}
                    onChange={(typed) => change(cell, typed)}
                    onLeave={() => leave(cell)}
                    onKeyDown={keyDown(cell)}
                  />
                );
              })}
              <TableCell className="bg-green-50 text-center text-lg font-bold dark:bg-green-950/40">
                {draftTotal(draft)}
              </TableCell>
              <TableCell className="text-right">
                <SaveStatusText status={statuses[participant.id] ?? "idle"} />
              </TableCell>
            </TableRow>
          );
        })}
      </TableBody>
    </Table>
  );
}

type ScoreCellProps = {
  spec: ScoreFieldSpec;
  text: string;
  label: string;
  editing: boolean;
  onEdit: () => void;
  onChange: (typed: string) => void;
  onLeave: () => void;
  onKeyDown: (event: KeyboardEvent<HTMLInputElement>) => void;
};

function ScoreCell({ spec, text, label, editing, onEdit, onChange, onLeave, onKeyDown }: ScoreCellProps) {
  const tint = spec.isRoundScore
    ? "bg-amber-50 font-bold dark:bg-amber-950/40"
    : "bg-blue-50 dark:bg-blue-950/40";
  return (
    <TableCell
      className={mergeClassNames(
        "cursor-pointer text-center",
        !editing && tint,
        isOverLimit(spec.field, text) && "outline-2 -outline-offset-2 outline-red-500",
      )}
      onClick={onEdit}
    >
      {editing ? (
        <input
          autoFocus
          type="text"
          inputMode="numeric"
          aria-label={label}
          aria-invalid={isOverLimit(spec.field, text) || undefined}
          value={text}
          onChange={(event) => onChange(event.target.value)}
          onBlur={onLeave}
          onKeyDown={onKeyDown}
          onFocus={(event) => event.currentTarget.select()}
          className={mergeClassNames(
            "h-8 rounded-md border border-input bg-background px-1 text-center text-sm shadow-sm focus-visible:outline-none focus-visible:ring-1 focus-visible:ring-ring",
            spec.isRoundScore ? "w-[80px] font-bold" : "w-[64px]",
          )}
        />
      ) : (
        <button type="button" aria-label={label} className="w-full cursor-pointer text-center">
          {text === "" ? "0" : text}
        </button>
      )}
    </TableCell>
  );
}

const statusLooks = {
  saving: { icon: Loader2, textKey: "scoring.saving", className: "animate-pulse text-muted-foreground [&>svg]:animate-spin" },
  saved: { icon: Check, textKey: "scoring.saved", className: "text-green-600 dark:text-green-400" },
} as const;

function SaveStatusText({ status }: { status: SaveStatus }) {
  const { t } = useTranslation();
  if (status === "idle") return null;
  const { icon: Icon, textKey, className } = statusLooks[status];
  return (
    <span className={mergeClassNames("inline-flex items-center gap-1 text-xs", className)}>
      <Icon className="size-3" />
      {t(textKey)}
    </span>
  );
}
