import { ArrowUpDown, LogIn, LogOut, MoreHorizontal, Pencil, Trash2 } from "lucide-react";
import type { MouseEvent, ReactNode } from "react";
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
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/components/ui/table";
import type { SortableColumn } from "./participant-sorting";

export interface ParticipantTableProps {
  participants: Participant[];
  loading: boolean;
  onSort: (column: SortableColumn) => void;
  onEdit: (participant: Participant) => void;
  onToggleCheckIn: (participant: Participant) => void;
  onDelete: (participant: Participant) => void;
}

const Missing = () => <span className="text-muted-foreground">-</span>;

function ClassBadge({ name }: { name: string | null }) {
  return name ? <Badge variant="secondary">{name}</Badge> : <Missing />;
}

function StatusBadges({ participant }: { participant: Participant }) {
  const { t } = useTranslation();
  return (
    <div className="flex flex-wrap gap-1">
      {participant.is_paid && <Badge variant="success">{t("participant.paid")}</Badge>}
      {participant.is_guest && <Badge variant="outline">{t("participant.guest")}</Badge>}
      {participant.has_license && <Badge>{t("participant.license")}</Badge>}
      {participant.checked_in && (
        <Badge variant="secondary" className="gap-1">
          <LogIn className="size-3" />
          {t("participant.filters.checkedIn")}
        </Badge>
      )}
      {!participant.is_active && <Badge variant="destructive">{t("participant.filters.inactive")}</Badge>}
    </div>
  );
}

interface Column {
  headerKey: string;
  sortBy?: SortableColumn;
  cell: (participant: Participant) => ReactNode;
  cellClassName?: string;
}

const columns: Column[] = [
  {
    headerKey: "common.name",
    sortBy: "name",
    cell: (participant) => <span className="whitespace-nowrap font-medium">{participantDisplayName(participant)}</span>,
  },
  {
    headerKey: "participant.gender",
    sortBy: "gender",
    cell: (participant) => <GenderCell gender={participant.gender} />,
  },
  // Club names run long; a little room keeps them to two lines.
  { headerKey: "participant.club", sortBy: "club", cell: (participant) => participant.club, cellClassName: "min-w-28" },
  {
    headerKey: "participant.country",
    sortBy: "country",
    cell: (participant) =>
      participant.country_abbreviation ? (
        <span className="flex items-center gap-2">
          <FlagImage code={participant.country_flag_code} />
          <Badge variant="outline">{participant.country_abbreviation}</Badge>
        </span>
      ) : (
        <Missing />
      ),
  },
  { headerKey: "participant.bowClass", sortBy: "bowClass", cell: (participant) => <ClassBadge name={participant.bow_class_name} /> },
  { headerKey: "participant.ageClass", sortBy: "ageClass", cell: (participant) => <ClassBadge name={participant.age_class_name} /> },
  {
    headerKey: "participant.score",
    sortBy: "score",
    cell: (participant) => <span className="font-mono">{participant.score_total > 0 ? participant.score_total : "-"}</span>,
  },
  { headerKey: "participant.status", cell: (participant) => <StatusBadges participant={participant} /> },
];

function GenderCell({ gender }: { gender: string | null }) {
  const { t } = useTranslation();
  const labelKey = gender === null ? undefined : genderLabelKeys[gender];
  return labelKey ? <Badge variant="outline">{t(labelKey)}</Badge> : <Missing />;
}

// A click on a button or a menu entry acts on its own and does not open the row.
const landsOnControl = (event: MouseEvent) =>
  (event.target as HTMLElement).closest("button, [role=menuitem]") !== null;

export function ParticipantTable({
  participants,
  loading,
  onSort,
  onEdit,
  onToggleCheckIn,
  onDelete,
}: ParticipantTableProps) {
  const { t } = useTranslation();
  const columnCount = columns.length + 1;
  const notice = loading ? t("common.loading") : participants.length === 0 ? t("participant.noParticipants") : null;

  return (
    <Table>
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
      <TableBody>
        {notice !== null ? (
          <TableRow>
            <TableCell colSpan={columnCount} className="h-24 text-center text-muted-foreground">
              {notice}
            </TableCell>
          </TableRow>
        ) : (
          participants.map((participant) => (
            <TableRow
              key={participant.id}
              className="cursor-pointer"
              onClick={(event) => {
                if (!landsOnControl(event)) onEdit(participant);
              }}
            >
              {columns.map((column) => (
                <TableCell key={column.headerKey} className={column.cellClassName}>
                  {column.cell(participant)}
                </TableCell>
              ))}
              <TableCell>
                <DropdownMenu>
                  <DropdownMenuTrigger asChild>
                    <Button variant="ghost" size="icon" className="size-8" aria-label={t("common.actions")}>
                      <MoreHorizontal />
                    </Button>
                  </DropdownMenuTrigger>
                  <DropdownMenuContent align="end">
                    <DropdownMenuItem onClick={() => onEdit(participant)}>
                      <Pencil />
                      {t("common.edit")}
                    </DropdownMenuItem>
                    <DropdownMenuItem onClick={() => onToggleCheckIn(participant)}>
                      {participant.checked_in ? <LogOut /> : <LogIn />}
                      {t(participant.checked_in ? "participant.checkOut" : "participant.checkIn")}
                    </DropdownMenuItem>
                    <DropdownMenuSeparator />
                    <DropdownMenuItem className="text-destructive focus:text-destructive" onClick={() => onDelete(participant)}>
                      <Trash2 />
                      {t("common.delete")}
                    </DropdownMenuItem>
                  </DropdownMenuContent>
                </DropdownMenu>
              </TableCell>
            </TableRow>
          ))
        )}
      </TableBody>
    </Table>
  );
}
