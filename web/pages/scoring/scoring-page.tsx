import { Target, Users } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { getAgeClasses, getBowClasses, getParticipants } from "@/api/commands";
import type { AgeClass, BowClass, Participant } from "@/api/types";
import { Badge } from "@/components/ui/badge";
import { Card, CardContent } from "@/components/ui/card";
import { PageHeader } from "@/shell/page-header";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { noScoreFilters, scoreRows, type ScoreFilters } from "./score-fields";
import { ScoreFilterCard } from "./score-filter-card";
import { ScoreGrid } from "./score-grid";

const paidOnly = (participants: Participant[]) => participants.filter((participant) => participant.is_paid);

export function ScoringPage() {
  const { t } = useTranslation();
  const activeTournament = useTournamentStore((state) => state.activeTournament);
  const [participants, setParticipants] = useState<Participant[]>([]);
  const [bowClasses, setBowClasses] = useState<BowClass[]>([]);
  const [ageClasses, setAgeClasses] = useState<AgeClass[]>([]);
  const [filters, setFilters] = useState<ScoreFilters>(noScoreFilters);
  const [loading, setLoading] = useState(true);
  // The tournament the page shows; a reload that answers after the page was left
  // or another tournament became active is dropped.
  const shownTournamentId = useRef<string | null>(null);

  useEffect(() => {
    if (!activeTournament) return;
    let current = true;
    shownTournamentId.current = activeTournament.id;
    Promise.all([
      getParticipants(activeTournament.id),
      getBowClasses(activeTournament.id),
      getAgeClasses(activeTournament.id),
    ])
      .then(
        ([loadedParticipants, loadedBowClasses, loadedAgeClasses]) => {
          if (!current) return;
          setParticipants(paidOnly(loadedParticipants));
          setBowClasses(loadedBowClasses);
          setAgeClasses(loadedAgeClasses);
        },
        (error: unknown) => console.error("Failed to load scoring data:", error),
      )
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
      shownTournamentId.current = null;
    };
  }, [activeTournament]);

  const tournamentId = activeTournament?.id;
  const reloadParticipants = useCallback(() => {
    if (!tournamentId) return;
    getParticipants(tournamentId).then(
      (loaded) => {
        if (shownTournamentId.current === tournamentId) setParticipants(paidOnly(loaded));
      },
      (error: unknown) => console.error("Failed to reload participants:", error),
    );
  }, [tournamentId]);

  if (!activeTournament) {
    return (
      <div>
        <PageHeader title={t("scoring.title")} />
        <div className="flex h-[calc(100vh-4rem)] flex-col items-center justify-center gap-4">
          <div className="flex size-16 items-center justify-center rounded-full bg-primary/10 text-primary">
            <Target className="size-8" />
          </div>
          <h2 className="text-xl font-semibold">{t("dashboard.noTournament")}</h2>
        </div>
      </div>
    );
  }

  const shownCount = scoreRows(participants, filters).length;

  return (
    <div>
      <PageHeader title={t("scoring.title")} />
      <div className="space-y-4 p-6">
        <ScoreFilterCard bowClasses={bowClasses} ageClasses={ageClasses} filters={filters} onChange={setFilters} />
        <Card>
          <CardContent className="p-0">
            {loading ? (
              <p className="p-6 text-muted-foreground">{t("common.loading")}</p>
            ) : (
              <ScoreGrid
                participants={participants}
                onScoreUpdate={reloadParticipants}
                bowClassFilter={filters.bowClassId}
                ageClassFilter={filters.ageClassId}
                genderFilter={filters.gender}
              />
            )}
          </CardContent>
        </Card>
        {!loading && (
          <div className="flex items-center justify-between gap-4 text-sm text-muted-foreground">
            <div className="flex items-center gap-2">
              <Users className="size-4" />
              <span>{t("scoring.participantsShown", { count: shownCount })}</span>
              <Badge variant="secondary">{t("scoring.onlyPaidShown")}</Badge>
            </div>
            <span>
              {t("common.total")}: {participants.length} {t("common.entries")}
            </span>
          </div>
        )}
      </div>
    </div>
  );
}
