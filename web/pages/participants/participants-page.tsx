import { Download, Plus, Upload } from "lucide-react";
import { useCallback, useState } from "react";
import { useTranslation } from "react-i18next";
import type { Participant } from "@/api/types";
import { ParticipantDialog } from "@/components/participant-dialog/participant-dialog";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Card, CardContent } from "@/components/ui/card";
import { ConfirmDialog } from "@/components/ui/confirm-dialog";
import { PageHeader } from "@/components/page-header";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { ImportDialog } from "./import-dialog";
import { participantFilterKeys } from "./participant-filters";
import { ParticipantTable } from "./participant-table";
import { useParticipantActions } from "./use-participant-actions";
import { useParticipantList } from "./use-participant-list";
import { useParticipantView } from "./use-participant-view";

interface ParticipantDialogState {
  open: boolean;
  participant: Participant | null;
}

export function ParticipantsPage() {
  const { t } = useTranslation();
  const activeTournament = useTournamentStore((state) => state.activeTournament);
  const list = useParticipantList(activeTournament?.id);
  const { participants, loading, reload } = list;
  const { filter, chooseFilter, counts, shown, sortBy } = useParticipantView(participants);
  const { toggleCheckIn, remove, exportList } = useParticipantActions(list);
  const [dialog, setDialog] = useState<ParticipantDialogState>({ open: false, participant: null });
  const [importOpen, setImportOpen] = useState(false);
  const [deletion, setDeletion] = useState<Participant | null>(null);
  // Stable, so the table and its rows are not drawn again for a dialog or a toast.
  const edit = useCallback((participant: Participant) => setDialog({ open: true, participant }), []);

  if (activeTournament === null) {
    return (
      <div className="flex min-h-screen flex-col">
        <PageHeader title={t("participant.title")} />
        <div className="flex flex-1 items-center justify-center">
          <p className="text-muted-foreground">{t("dashboard.noTournament")}</p>
        </div>
      </div>
    );
  }

  const confirmDeletion = () => {
    const participant = deletion;
    setDeletion(null);
    if (participant !== null) void remove(participant);
  };

  return (
    <div>
      <PageHeader title={t("participant.title")} />
      <div className="space-y-6 p-6">
        <div className="flex flex-wrap items-center justify-between gap-4">
          <div>
            <h2 className="text-2xl font-bold tracking-tight">{t("participant.title")}</h2>
            <p className="text-sm text-muted-foreground">
              {participants.length} {t("common.entries")}
            </p>
          </div>
          <div className="flex gap-2">
            <Button variant="outline" size="sm" onClick={() => setImportOpen(true)}>
              <Upload />
              {t("participant.import")}
            </Button>
            <Button variant="outline" size="sm" disabled={participants.length === 0} onClick={() => void exportList(activeTournament, participants)}>
              <Download />
              {t("participant.export")}
            </Button>
            <Button size="sm" onClick={() => setDialog({ open: true, participant: null })}>
              <Plus />
              {t("participant.add")}
            </Button>
          </div>
        </div>

        <div className="flex flex-wrap gap-2" role="group">
          {participantFilterKeys.map((key) => {
            const chosen = key === filter;
            return (
              <Button
                key={key}
                size="sm"
                variant={chosen ? "default" : "outline"}
                className="h-8"
                aria-pressed={chosen}
                onClick={() => chooseFilter(key)}
              >
                {t(`participant.filters.${key}`)}
                <Badge variant={chosen ? "secondary" : "outline"} className="ml-1">
                  {counts[key]}
                </Badge>
              </Button>
            );
          })}
        </div>

        <Card>
          <CardContent className="p-0">
            <ParticipantTable
              participants={shown}
              loading={loading}
              onSort={sortBy}
              onEdit={edit}
              onToggleCheckIn={toggleCheckIn}
              onDelete={setDeletion}
            />
            {!loading && shown.length > 0 && (
              <p className="border-t px-4 py-3 text-sm text-muted-foreground">
                {shown.length} {t("common.of")} {shown.length} {t("common.entries")}
              </p>
            )}
          </CardContent>
        </Card>
      </div>

      <ParticipantDialog
        open={dialog.open}
        onOpenChange={(open) => {
          if (!open) setDialog({ open: false, participant: null });
        }}
        participant={dialog.participant}
        tournamentId={activeTournament.id}
        currency={activeTournament.currency || "EUR"}
        onSuccess={() => void reload()}
      />
      <ImportDialog
        open={importOpen}
        onOpenChange={setImportOpen}
        tournamentId={activeTournament.id}
        onSuccess={() => void reload()}
      />
      <ConfirmDialog
        open={deletion !== null}
        onOpenChange={(open) => {
          if (!open) setDeletion(null);
        }}
        title={t("participant.delete")}
        description={t("participant.confirmDelete", { name: deletion ? `${deletion.first_name} ${deletion.last_name}` : "" })}
        onConfirm={confirmDeletion}
        variant="destructive"
      />
    </div>
  );
}
