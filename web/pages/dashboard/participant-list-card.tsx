import { useVirtualizer } from "@tanstack/react-virtual";
import { Users } from "lucide-react";
import { memo, useRef } from "react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import type { Participant } from "@/api/types";
import { ParticipantLines, ParticipantScore } from "@/components/participant-search/participant-lines";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { LISTED_PARTICIPANTS } from "./use-dashboard-data";

// A row of two lines; the rows in view are measured as they are drawn.
const ROW_HEIGHT = 53;
// Rows drawn beyond each edge of the list's box, so a quick scroll meets drawn rows.
const OVERSCAN = 6;

type ParticipantRowsProps = {
  participants: Participant[];
  onOpen: (participant: Participant) => void;
};

type ParticipantListCardProps = ParticipantRowsProps & {
  // Every participant of the tournament, not only those listed.
  total: number;
};

interface ParticipantRowProps {
  participant: Participant;
  index: number;
  guestText: string;
  measure: (row: HTMLLIElement | null) => void;
  onOpen: (participant: Participant) => void;
}

// A row keeps its drawing while its participant stays the same, whatever else the page redraws.
const ParticipantRow = memo(function ParticipantRow({ participant, index, guestText, measure, onOpen }: ParticipantRowProps) {
  return (
    <li ref={measure} data-index={index}>
      <button
        type="button"
        className="flex w-full items-center gap-3 px-2 py-2 text-left text-sm transition-colors hover:bg-muted/50"
        onClick={() => onOpen(participant)}
      >
        <ParticipantLines participant={participant} />
        <div className="flex shrink-0 items-center gap-2">
          {participant.bow_class_name && <Badge variant="secondary">{participant.bow_class_name}</Badge>}
          {participant.age_class_name && <Badge variant="outline">{participant.age_class_name}</Badge>}
          {participant.is_guest && (
            <Badge variant="outline" className="border-warning text-warning">
              {guestText}
            </Badge>
          )}
          <ParticipantScore participant={participant} />
        </div>
      </button>
    </li>
  );
});

/** The rows of the list that are in its box, with room kept for those that are not. */
function ParticipantRows({ participants, onOpen }: ParticipantRowsProps) {
  const { t } = useTranslation();
  const box = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: participants.length,
    getScrollElement: () => box.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: OVERSCAN,
  });
  const rows = virtualizer.getVirtualItems();
  // Before any row is drawn the list still takes the height of all of them,
  // or its box would stay empty and show no row to draw.
  const before = rows[0]?.start ?? 0;
  const after = virtualizer.getTotalSize() - (rows.at(-1)?.end ?? 0);
  const guestText = t("participant.guest");
  return (
    <div ref={box} className="max-h-[calc(100vh-22rem)] overflow-y-auto">
      <ul className="divide-y" style={{ paddingTop: before, paddingBottom: after }}>
        {rows.map((row) => (
          <ParticipantRow
            key={participants[row.index].id}
            participant={participants[row.index]}
            index={row.index}
            guestText={guestText}
            measure={virtualizer.measureElement}
            onOpen={onOpen}
          />
        ))}
      </ul>
    </div>
  );
}

export function ParticipantListCard({ participants, total, onOpen }: ParticipantListCardProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const countText = `${total} ${t("common.entries")}`;
  return (
    <Card className="lg:col-span-2">
      <CardHeader className="flex-row items-center justify-between space-y-0">
        <CardTitle className="flex items-center gap-2">
          <Users className="size-5" />
          {t("participant.title")}
        </CardTitle>
        <Badge variant="secondary">{countText}</Badge>
      </CardHeader>
      <CardContent>
        {participants.length === 0 ? (
          <p className="py-8 text-center text-muted-foreground">{t("participant.noParticipants")}</p>
        ) : (
          <ParticipantRows participants={participants} onOpen={onOpen} />
        )}
        {total > LISTED_PARTICIPANTS && (
          <div className="pt-3 text-center">
            <Button variant="link" size="sm" onClick={() => navigate("/participants")}>
              {countText} →
            </Button>
          </div>
        )}
      </CardContent>
    </Card>
  );
}
