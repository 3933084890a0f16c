import { ArrowUpDown, LogIn, LogOut, MoreHorizontal, Pencil, Trash2 } from "lucide-react";
import { memo, useCallback, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { Participant } from "@/api/types";
import { FlagImage } from "@/components/flags/flag-image";
import { genderLabelKeys, participantDisplayName } from "@/components/participant-labels";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "@/components/ui/dropdown-menu";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow, TableSpacerRow } from "@/components/ui/table";
import { useWindowRows } from "@/components/ui/use-window-rows";
import type { SortableColumn } from "./participant-sorting";

export interface ParticipantTableProps {
  participants: Participant[];
  loading: boolean;
  onSort: (column: SortableColumn) => void;
  onEdit: (participant: Participant) => void;
  onToggleCheckIn: (participant: Participant) => void;
  onDelete: (participant: Participant) => void;
}

// A row with one line of badges; taller rows are measured as they are drawn.
const ROW_HEIGHT = 49;

/** The texts every row shows, translated once per language instead of once per row. */
interface RowTexts {
  actions: string;
  genders: Record<string, string>;
  paid: string;
  guest: string;
  license: string;
  checkedIn: string;
  inactive: string;
}

const missing = <span className="text-muted-foreground">-</span>;

function classBadge(name: string | null) {
  return name ? <Badge variant="secondary">{name}</Badge> : missing;
}

function statusBadges(participant: Participant, texts: RowTexts) {
  const { is_paid, is_guest, has_license, checked_in, is_active } = participant;
  return (
    <>
      {is_paid && <Badge variant="success">{texts.paid}</Badge>}
      {is_guest && <Badge variant="outline">{texts.guest}</Badge>}
      {has_license && <Badge>{texts.license}</Badge>}
      {checked_in && (
        <Badge variant="secondary" className="gap-1">
          <LogIn className="size-3" />
          {texts.checkedIn}
        </Badge>
      )}
      {!is_active && <Badge variant="destructive">{texts.inactive}</Badge>}
    </>
  );
}

interface Column {
  headerKey: string;
  sortBy?: SortableColumn;
  // Fixed shares of the width: with only some rows drawn, columns sized by
  // their content would change width while the table scrolls. From a window of
  // 1536 on, the status takes more of it, for all five badges side by side.
  width: string;
  cell: (participant: Participant, texts: RowTexts) => ReactNode;
  cellClassName?: string;
}

const columns: Column[] = [
  {
    headerKey: "common.name",
    sortBy: "name",
    width: "w-[15%] 2xl:w-[10.5%]",
    cell: participantDisplayName,
    cellClassName: "wrap-break-word font-medium",
  },
  {
    headerKey: "participant.gender",
    sortBy: "gender",
    width: "w-[12%] 2xl:w-[7.5%]",
    cell: (participant, texts) => {
      const label = participant.gender === null ? undefined : texts.genders[participant.gender];
      return label ? <Badge variant="outline">{label}</Badge> : missing;
    },
  },
  { headerKey: "participant.club", sortBy: "club", width: "w-[12%] 2xl:w-[11%]", cell: (participant) => participant.club, cellClassName: "wrap-break-word" },
  {
    headerKey: "participant.country",
    sortBy: "country",
    width: "w-[8.5%] 2xl:w-[8%]",
    cell: (participant) =>
      participant.country_abbreviation ? (
        <>
          <FlagImage code={participant.country_flag_code} className="mr-2 align-middle" />
          <Badge variant="outline" className="align-middle">
            {participant.country_abbreviation}
          </Badge>
        </>
      ) : (
        missing
      ),
    cellClassName: "whitespace-nowrap",
  },
  { headerKey: "participant.bowClass", sortBy: "bowClass", width: "w-[12%] 2xl:w-[10%]", cell: (participant) => classBadge(participant.bow_class_name) },
  { headerKey: "participant.ageClass", sortBy: "ageClass", width: "w-[11.5%] 2xl:w-[9%]", cell: (participant) => classBadge(participant.age_class_name) },
  {
    headerKey: "participant.score",
    sortBy: "score",
    width: "w-[9%] 2xl:w-[5.5%]",
    cell: (participant) => (participant.score_total > 0 ? participant.score_total : "-"),
    cellClassName: "font-mono",
  },
  // The badges sit in the cell itself, one element fewer per row, and wrap like words.
  {
    headerKey: "participant.status",
    width: "w-[12%] 2xl:w-[24.5%]",
    cell: statusBadges,
    cellClassName: "[&>*]:my-0.5 [&>*]:mr-1 [&>*]:align-middle",
  },
];

// As wide as its head in a wide window.
const ACTIONS_WIDTH = "w-[8%] 2xl:w-[5.5rem]";

// A click on a button acts on its own and does not open the row.
const landsOnControl = (event: MouseEvent) => (event.target as HTMLElement).closest("button") !== null;

interface ParticipantRowProps {
  participant: Participant;
  index: number;
  texts: RowTexts;
  measure: (row: HTMLTableRowElement | null) => void;
  onEdit: (participant: Participant) => void;
  onOpenMenu: (participant: Participant, button: HTMLButtonElement) => void;
}

// Rows keep their drawing while their participant, the language and the
// handlers stay the same: a dialog, a menu or a toast redraws no row.
const ParticipantRow = memo(function ParticipantRow({
  participant,
  index,
  texts,
  measure,
  onEdit,
  onOpenMenu,
}: ParticipantRowProps) {
  const openMenu = (event: MouseEvent<HTMLButtonElement> | KeyboardEvent<HTMLButtonElement>) =>
    onOpenMenu(participant, event.currentTarget);
  return (
    <TableRow
      ref={measure}
      data-index={index}
      className="cursor-pointer"
      onClick={(event) => {
        if (!landsOnControl(event)) onEdit(participant);
      }}
    >
      {columns.map((column) => (
        <TableCell key={column.headerKey} className={column.cellClassName}>
          {column.cell(participant, texts)}
        </TableCell>
      ))}
      <TableCell>
        <Button
          variant="ghost"
          size="icon"
          className="size-8"
          aria-label={texts.actions}
          aria-haspopup="menu"
          onClick={openMenu}
          onKeyDown={(event) => {
            if (event.key !== "ArrowDown") return;
            event.preventDefault();
            openMenu(event);
          }}
        >
          <MoreHorizontal />
        </Button>
      </TableCell>
    </TableRow>
  );
});

interface OpenMenu {
  participantId: string;
  button: HTMLButtonElement;
  // Where the menu hangs, inside the box that holds the table.
  top: number;
  left: number;
  width: number;
  height: number;
}

export const ParticipantTable = memo(function ParticipantTable({
  participants,
  loading,
  onSort,
  onEdit,
  onToggleCheckIn,
  onDelete,
}: ParticipantTableProps) {
  const { t } = useTranslation();
  const texts = useMemo<RowTexts>(
    () => ({
      actions: t("common.actions"),
      genders: Object.fromEntries(Object.entries(genderLabelKeys).map(([gender, key]) => [gender, t(key)])),
      paid: t("participant.paid"),
      guest: t("participant.guest"),
      license: t("participant.license"),
      checkedIn: t("participant.filters.checkedIn"),
      inactive: t("participant.filters.inactive"),
    }),
    [t],
  );
  const notice = loading ? t("common.loading") : participants.length === 0 ? t("participant.noParticipants") : null;
  const { listRef, rows, before, after, measureRow } = useWindowRows<HTMLTableSectionElement>(
    notice === null ? participants.length : 0,
    ROW_HEIGHT,
  );

  // One menu serves every row: it hangs at the button of the row it was opened for.
  const box = useRef<HTMLDivElement>(null);
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const openMenu = useCallback((participant: Participant, button: HTMLButtonElement) => {
    const outer = box.current!.getBoundingClientRect();
    const inner = button.getBoundingClientRect();
    setMenu({
      participantId: participant.id,
      button,
      top: inner.top - outer.top,
      left: inner.left - outer.left,
      width: inner.width,
      height: inner.height,
    });
  }, []);
  // The menu speaks of the participant as listed now: a reload while it is open
  // may have checked them in or out, or removed them.
  const menuParticipant = menu && participants.find((participant) => participant.id === menu.participantId);

  return (
    <div ref={box} className="relative">
      <Table className="table-fixed">
        <colgroup>
          {columns.map((column) => (
            <col key={column.headerKey} className={column.width} />
          ))}
          <col className={ACTIONS_WIDTH} />
        </colgroup>
        <TableHeader>
          <TableRow>
            {columns.map((column) => (
              <TableHead key={column.headerKey}>
                {column.sortBy ? (
                  <Button variant="ghost" size="sm" className="-ml-3" onClick={() => onSort(column.sortBy!)}>
                    {t(column.headerKey)}
                    <ArrowUpDown />
                  </Button>
                ) : (
                  t(column.headerKey)
                )}
              </TableHead>
            ))}
            <TableHead>{t("common.actions")}</TableHead>
          </TableRow>
        </TableHeader>
        <TableBody ref={listRef}>
          {notice !== null ? (
            <TableRow>
              <TableCell colSpan={columns.length + 1} className="h-24 text-center text-muted-foreground">
                {notice}
              </TableCell>
            </TableRow>
          ) : (
            <>
              <TableSpacerRow height={before} />
              {rows.map((row) => (
                <ParticipantRow
                  key={participants[row.index].id}
                  participant={participants[row.index]}
                  index={row.index}
                  texts={texts}
                  measure={measureRow}
                  onEdit={onEdit}
                  onOpenMenu={openMenu}
                />
              ))}
              <TableSpacerRow height={after} />
            </>
          )}
        </TableBody>
      </Table>
      <DropdownMenu
        open={Boolean(menuParticipant)}
        onOpenChange={(open) => {
          if (!open) setMenu(null);
        }}
      >
        <DropdownMenuTrigger asChild>
          <span
            aria-hidden
            tabIndex={-1}
            className="pointer-events-none absolute"
            style={menu ? { top: menu.top, left: menu.left, width: menu.width, height: menu.height } : { top: 0, left: 0 }}
          />
        </DropdownMenuTrigger>
        {menu && menuParticipant && (
          <DropdownMenuContent
            align="end"
            aria-label={t("common.actions")}
            // The focus goes back to the button that opened the menu, not to the shared anchor.
            onCloseAutoFocus={(event) => {
              event.preventDefault();
              if (menu.button.isConnected) menu.button.focus();
            }}
          >
            <DropdownMenuItem onClick={() => onEdit(menuParticipant)}>
              <Pencil />
              {t("common.edit")}
            </DropdownMenuItem>
            <DropdownMenuItem onClick={() => onToggleCheckIn(menuParticipant)}>
              {menuParticipant.checked_in ? <LogOut /> : <LogIn />}
              {t(menuParticipant.checked_in ? "participant.checkOut" : "participant.checkIn")}
            </DropdownMenuItem>
            <DropdownMenuSeparator />
            <DropdownMenuItem
              className="text-destructive focus:text-destructive"
              onClick={() => onDelete(menuParticipant)}
            >
              <Trash2 />
              {t("common.delete")}
            </DropdownMenuItem>
          </DropdownMenuContent>
        )}
      </DropdownMenu>
    </div>
  );
});
