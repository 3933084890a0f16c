import { Target, Users } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { getAgeClasses, getBowClasses } from "@/api/commands";
import type { AgeClass, BowClass, Participant } from "@/api/types";
import { Badge } from "@/components/ui/badge";
import { Card, CardContent } from "@/components/ui/card";
import { PageHeader } from "@/components/page-header";
import { readParticipantList } from "@/shell/participant-list/read-participant-list";
import { useParticipantEdits } from "@/shell/stores/participant-edits";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { noScoreFilters, passesScoreFilters, type ScoreFilters } from "./score-fields";
import { ScoreFilterCard } from "./score-filter-card";
import { ScoreGrid } from "./score-grid";
import { nextInOrder } from "./read-order";

const paidOnly = (participants: Participant[]) => participants.filter((participant) => participant.is_paid);

/** A list of the paid participants and the number its read took when it started. */
type ReadList = { participants: Participant[]; readAt: number };

export function ScoringPage() {
  const { t } = useTranslation();
  const activeTournament = useTournamentStore((state) => state.activeTournament);
  const [{ participants, readAt }, setList] = useState<ReadList>({ participants: [], readAt: 0 });
  const [bowClasses, setBowClasses] = useState<BowClass[]>([]);
  const [ageClasses, setAgeClasses] = useState<AgeClass[]>([]);
  const [filters, setFilters] = useState<ScoreFilters>(noScoreFilters);
  const [loading, setLoading] = useState(true);
  // Reads of participants changed in the participant dialog that have not answered yet.
  const [editReloads, setEditReloads] = useState(0);
  // The tournament the page shows; a reload that answers after the page was left
  // or another tournament became active is dropped.
  const shownTournamentId = useRef<string | null>(null);
  // Reads answer in any order on a busy machine: a list read before the one shown is dropped.
  const shownRead = useRef(0);

  const readList = useCallback(async (tournamentId: string): Promise<ReadList | null> => {
    const startedAt = nextInOrder();
    // Parsed in the list's worker: 10,000 participants parsed on the page's thread held it for up to a quarter of a second.
    const loaded = await readParticipantList(tournamentId);
    if (startedAt < shownRead.current || shownTournamentId.current !== tournamentId) return null;
    shownRead.current = startedAt;
    return { participants: paidOnly(loaded), readAt: startedAt };
  }, []);

  useEffect(() => {
    if (!activeTournament) return;
    let current = true;
    shownTournamentId.current = activeTournament.id;
    Promise.all([readList(activeTournament.id), getBowClasses(activeTournament.id), getAgeClasses(activeTournament.id)])
      .then(
        ([list, loadedBowClasses, loadedAgeClasses]) => {
          if (!current) return;
          if (list) setList(list);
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
  }, [activeTournament, readList]);

  const tournamentId = activeTournament?.id;
  const reloadParticipants = useCallback(
    () =>
      tournamentId
        ? readList(tournamentId).then(
            (list) => {
              if (list) setList(list);
            },
            (error: unknown) => console.error("Failed to reload participants:", error),
          )
        : Promise.resolve(),
    [tournamentId, readList],
  );

  // A save in the participant dialog (opened from the header search) changes what
  // the grid shows; until the new list is in, the grid's due saves wait for it.
  useEffect(
    () =>
      useParticipantEdits.subscribe(() => {
        setEditReloads((count) => count + 1);
        void reloadParticipants().finally(() => setEditReloads((count) => count - 1));
      }),
    [reloadParticipants],
  );

  const shownCount = useMemo(
    () => participants.filter((participant) => passesScoreFilters(participant, filters)).length,
    [participants, filters],
  );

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

  // The page fits the window, so the grid's box scrolls with its header and its side scroll bar in view.
  return (
    <div className="flex h-screen flex-col print:block print:h-auto">
      <PageHeader title={t("scoring.title")} />
      {/* A narrower edge below 1280 leaves the grid's name and club more room. */}
      <div className="flex min-h-0 flex-1 flex-col gap-4 p-4 xl:p-6 print:block">
        <ScoreFilterCard bowClasses={bowClasses} ageClasses={ageClasses} filters={filters} onChange={setFilters} />
        {/* However short the window and large the text, the grid keeps a few rows in view; the page scrolls then. */}
        <Card className="flex min-h-80 flex-col overflow-hidden print:block">
          <CardContent className="flex min-h-0 flex-col p-0 print:block">
            {loading ? (
              <p className="p-6 text-muted-foreground">{t("common.loading")}</p>
            ) : (
              <ScoreGrid
                key={activeTournament.id}
                tournamentId={activeTournament.id}
                participants={participants}
                readAt={readAt}
                holdSaves={editReloads > 0}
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
