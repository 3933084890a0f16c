import { Plus } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { activateTournament, deleteTournament } from "@/api/commands";
import type { Tournament } from "@/api/types";
import { Button } from "@/components/ui/button";
import { Card, CardContent } from "@/components/ui/card";
import { ConfirmDialog } from "@/components/ui/confirm-dialog";
import { PageHeader } from "@/components/page-header";
import { showFailure } from "@/shell/failures";
import { loadTournamentsIntoStore } from "@/shell/stores/load-tournaments";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { ClassificationsCard } from "./classifications-card";
import { TournamentCard } from "./tournament-card";
import { TournamentForm } from "./tournament-form";

export function TournamentsPage() {
  const { t } = useTranslation();
  const tournaments = useTournamentStore((state) => state.tournaments);
  const activeTournament = useTournamentStore((state) => state.activeTournament);
  const [formShown, setFormShown] = useState(false);
  const [editing, setEditing] = useState<Tournament | null>(null);
  const [deletion, setDeletion] = useState<Tournament | null>(null);

  const reload = useCallback(async () => {
    try {
      await loadTournamentsIntoStore();
    } catch (error) {
      showFailure(error);
    }
  }, []);

  useEffect(() => {
    void reload();
  }, [reload]);

  const closeForm = () => {
    setFormShown(false);
    setEditing(null);
    void reload();
  };

  const edit = (tournament: Tournament) => {
    setEditing(tournament);
    setFormShown(true);
  };

  const activate = async (tournament: Tournament) => {
    try {
      await activateTournament(tournament.id);
      await loadTournamentsIntoStore();
      toast.success(`${tournament.name} ${t("tournament.activate").toLowerCase()}`);
    } catch (error) {
      showFailure(error);
    }
  };

  const confirmDeletion = async () => {
    const tournament = deletion;
    setDeletion(null);
    if (tournament === null) return;
    try {
      await deleteTournament(tournament.id);
    } catch (error) {
      showFailure(error);
      return;
    }
    await reload();
    toast.success(t("common.success"));
  };

  return (
    <div>
      <PageHeader title={t("tournament.title")} />
      <div className="space-y-6 p-6">
        <div className="flex items-center justify-between gap-4">
          <div>
            <h2 className="text-2xl font-bold tracking-tight">{t("tournament.title")}</h2>
            <p className="text-sm text-muted-foreground">
              {tournaments.length} {t("common.entries")}
            </p>
          </div>
          <Button onClick={() => setFormShown(true)}>
            <Plus />
            {t("tournament.create")}
          </Button>
        </div>

        {/* A new key per tournament refills the fields and drops unsaved typing. */}
        {formShown && <TournamentForm key={editing?.id ?? "new"} tournament={editing} onClose={closeForm} />}

        <div className="space-y-3">
          {tournaments.length === 0 ? (
            <Card>
              <CardContent className="pt-6 text-center text-muted-foreground">{t("tournament.noTournaments")}</CardContent>
            </Card>
          ) : (
            tournaments.map((tournament) => (
              <TournamentCard
                key={tournament.id}
                tournament={tournament}
                onActivate={() => void activate(tournament)}
                onEdit={() => edit(tournament)}
                onDelete={() => setDeletion(tournament)}
              />
            ))
          )}
        </div>

        {activeTournament && <ClassificationsCard tournamentId={activeTournament.id} />}
      </div>

      <ConfirmDialog
        open={deletion !== null}
        onOpenChange={(open) => {
          if (!open) setDeletion(null);
        }}
        title={t("tournament.delete")}
        description={t("tournament.confirmDelete")}
        onConfirm={confirmDeletion}
        variant="destructive"
      />
    </div>
  );
}
