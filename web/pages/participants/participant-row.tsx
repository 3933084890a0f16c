import { MoreHorizontal } from "lucide-react";
import { memo, type KeyboardEvent, type MouseEvent } from "react";
import type { Participant } from "@/api/types";
import { Button } from "@/components/ui/button";
import { TableCell, TableRow } from "@/components/ui/table";
import { columns, type RowTexts } from "./participant-columns";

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
export const ParticipantRow = memo(function ParticipantRow({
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
        if (landsOnControl(event)) return;
        // The row's own control takes the focus, so the dialog gives it back to this row.
        event.currentTarget.querySelector("button")?.focus({ preventScroll: true });
        onEdit(participant);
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
