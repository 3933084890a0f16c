import { Trophy } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import type { Tournament } from "@/api/types";
import { ChosenParticipantDialog, useParticipantChoice } from "@/components/participant-search/chosen-participant-dialog";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Card, CardContent } from "@/components/ui/card";
import { LoadingSpinner } from "@/components/ui/loading-spinner";
import { formatDisplayDate } from "@/shell/format-date";
import { PageHeader } from "@/components/page-header";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { ParticipantListCard } from "./participant-list-card";
import { QuickActionsCard } from "./quick-actions-card";
import { StatCards } from "./stat-cards";
import { useDashboardData } from "./use-dashboard-data";

function WelcomeScreen() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  return (
    <div className="flex h-[calc(100vh-4rem)] flex-col items-center justify-center gap-4 p-6 text-center">
      <div className="flex size-20 items-center justify-center rounded-full bg-primary/10 text-primary">
        <Trophy className="size-10" />
      </div>
      <h2 className="text-2xl font-bold">{t("dashboard.welcome")}</h2>
      <p className="text-muted-foreground">{t("dashboard.noTournament")}</p>
      <Button size="lg" onClick={() => navigate("/tournaments")}>
        <Trophy />
        {t("dashboard.createTournament")}
      </Button>
    </div>
  );
}

function TournamentSummaryCard({ tournament }: { tournament: Tournament }) {
  const { t } = useTranslation();
  return (
    <Card>
      <CardContent className="flex items-start justify-between gap-4 pt-6">
        <div className="min-w-0 space-y-1">
          <h2 className="text-2xl font-bold tracking-tight">{tournament.name}</h2>
          <p className="text-muted-foreground">
            {tournament.location} · {formatDisplayDate(tournament.date)}
          </p>
          <p className="text-sm text-muted-foreground">
            {t("tournament.organizer")}: {tournament.organizer} · {t("tournament.tournamentDirector")}:{" "}
            {tournament.tournament_director}
          </p>
        </div>
        <Badge>{t("participant.active")}</Badge>
      </CardContent>
    </Card>
  );
}

export function DashboardPage() {
  const { t } = useTranslation();
  const activeTournament = useTournamentStore((state) => state.activeTournament);
  const { statistics, participants, loading, reload } = useDashboardData(activeTournament);
  const choice = useParticipantChoice();

  const header = <PageHeader title={t("dashboard.title")} />;
  if (!activeTournament) {
    return (
      <div>
        {header}
        <WelcomeScreen />
      </div>
    );
  }
  if (loading) {
    return (
      <div>
        {header}
        <LoadingSpinner className="py-24" />
      </div>
    );
  }

  return (
    <div>
      {header}
      <div className="space-y-6 p-6">
        <TournamentSummaryCard tournament={activeTournament} />
        <div className="grid grid-cols-1 gap-6 lg:grid-cols-3">
          <ParticipantListCard participants={participants} total={statistics?.total ?? 0} onOpen={choice.choose} />
          <div className="space-y-6">
            <QuickActionsCard />
            {statistics && <StatCards statistics={statistics} />}
          </div>
        </div>
      </div>
      <ChosenParticipantDialog choice={choice} tournament={activeTournament} onSuccess={() => void reload()} />
    </div>
  );
}
