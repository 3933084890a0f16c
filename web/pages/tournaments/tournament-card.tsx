import { CheckCircle, Pencil, Trash2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { Tournament } from "@/api/types";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Card, CardContent } from "@/components/ui/card";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { formatDisplayDate } from "@/shell/format-date";

export interface TournamentCardProps {
  tournament: Tournament;
  onActivate: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

export function TournamentCard({ tournament, onActivate, onEdit, onDelete }: TournamentCardProps) {
  const { t } = useTranslation();
  const active = tournament.is_active;
  return (
    <Card className={mergeClassNames(active && "border-primary/50 bg-primary/5")}>
      <CardContent className="flex items-start justify-between gap-4 pt-6">
        <div className="min-w-0 space-y-1">
          <div className="flex items-center gap-2">
            <h3 className="truncate text-lg font-semibold">{tournament.name}</h3>
            {active && <Badge>{t("participant.active")}</Badge>}
          </div>
          <p className="text-sm text-muted-foreground">
            {tournament.location} · {formatDisplayDate(tournament.date)}
          </p>
          <p className="text-sm text-muted-foreground">
            {t("tournament.organizer")}: {tournament.organizer}
          </p>
        </div>
        <div className="flex shrink-0 gap-2">
          {!active && (
            <Button variant="outline" size="sm" onClick={onActivate}>
              <CheckCircle />
              {t("tournament.activate")}
            </Button>
          )}
          <Button variant="outline" size="sm" onClick={onEdit} aria-label={t("tournament.edit")}>
            <Pencil />
          </Button>
          {!active && (
            <Button variant="outline" size="sm" onClick={onDelete} aria-label={t("tournament.delete")}>
              <Trash2 />
            </Button>
          )}
        </div>
      </CardContent>
    </Card>
  );
}
