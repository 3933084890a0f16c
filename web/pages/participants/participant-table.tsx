import { ArrowUpDown, LogIn, LogOut, Pencil, Trash2 } from "lucide-react";
import { memo, useMemo } from "react";
import { useTranslation } from "react-i18next";
import type { Participant } from "@/api/types";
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
import { columns, rowTexts } from "./participant-columns";
import { ParticipantRow } from "./participant-row";
import type { SortableColumn } from "./participant-sorting";
import { useRowMenu } from "./use-row-menu";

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

// As wide as its head, in the smallest window too.
const ACTIONS_WIDTH = "w-[5.5rem]";

export const ParticipantTable = memo(function ParticipantTable({
  participants,
  loading,
  onSort,
  onEdit,
  onToggleCheckIn,
  onDelete,
}: ParticipantTableProps) {
  const { t } = useTranslation();
  const texts = useMemo(() => rowTexts(t), [t]);
  const notice = loading ? t("common.loading") : participants.length === 0 ? t("participant.noParticipants") : null;
  const { listRef, rows, before, after, measureRow } = useWindowRows<HTMLTableSectionElement>(
    notice === null ? participants.length : 0,
    ROW_HEIGHT,
  );

  const { box, menu, menuParticipant, openMenu, closeMenu } = useRowMenu(participants);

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
                  // Inside its own cell: a narrow column wraps the head and its arrow rather than run into the next.
                  <Button
                    variant="ghost"
                    size="sm"
                    className="-mx-2 h-auto min-h-8 max-w-[calc(100%+1rem)] flex-wrap justify-start gap-x-1 whitespace-normal px-2 py-1 text-left wrap-break-word"
                    onClick={() => onSort(column.sortBy!)}
                  >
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
      {/* Not modal: a modal menu hides the page from screen readers while its controls stay in the tab order. */}
      <DropdownMenu
        modal={false}
        open={Boolean(menuParticipant)}
        onOpenChange={(open) => {
          if (!open) closeMenu();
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
