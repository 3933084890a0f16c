import { Download, Plus, Upload } from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { useSearchParams } from "react-router";
import { toast } from "sonner";
import { checkInParticipant, checkOutParticipant, deleteParticipant } from "@/api/commands";
import type { Participant } from "@/api/types";
import { ParticipantDialog } from "@/components/participant-dialog/participant-dialog";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Card, CardContent } from "@/components/ui/card";
import { ConfirmDialog } from "@/components/ui/confirm-dialog";
import { PageHeader } from "@/components/page-header";
import { showFailure } from "@/shell/failures";
import { useLatestRequest } from "@/shell/latest-request";
import { readParticipantList } from "@/shell/participant-list/read-participant-list";
import { useParticipantEdits } from "@/shell/stores/participant-edits";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { exportParticipantsXlsx } from "./export-participants";
import { ImportDialog } from "./import-dialog";
import {
  filterCounts,
  filterFromQuery,
  participantFilterKeys,
  participantFilterRules,
  type ParticipantFilterKey,
} from "./participant-filters";
import { nextSorting, sortParticipants, type ParticipantSorting, type SortableColumn } from "./participant-sorting";
import { startOpeningRead } from "./opening-read";
import { ParticipantTable } from "./participant-table";

interface ParticipantDialogState {
  open: boolean;
  participant: Participant | null;
}

export function ParticipantsPage() {
  const { t } = useTranslation();
  const activeTournament = useTournamentStore((state) => state.activeTournament);
  const [searchParams, setSearchParams] = useSearchParams();
  const [participants, setParticipants] = useState<Participant[]>([]);
  // A page that will load starts in the loading state, so its first frame is not an empty list.
  const [loading, setLoading] = useState(activeTournament !== null);
  const [filter, setFilter] = useState<ParticipantFilterKey>(() => filterFromQuery(searchParams.get("filter")));
  const [sorting, setSorting] = useState<ParticipantSorting | null>(null);
  const [dialog, setDialog] = useState<ParticipantDialogState>({ open: false, participant: null });
  const [importOpen, setImportOpen] = useState(false);
  const [deletion, setDeletion] = useState<Participant | null>(null);
  // An answer for a tournament that is no longer the active one, or overtaken by a later reload, is dropped.
  const loads = useLatestRequest();

  const tournamentId = activeTournament?.id;
  // The program reads the list while the page builds its first frame, instead of
  // after it; the first load of the visit takes that answer. Like every read it is
  // parsed in the list's worker: 10,000 participants parsed on the page's thread
  // held it for up to a quarter of a second.
  const [openingRead] = useState(() =>
    tournamentId === undefined ? null : startOpeningRead(tournamentId, () => readParticipantList(tournamentId)),
  );
  const load = useCallback(async () => {
    if (tournamentId === undefined) return;
    const isLatest = loads.start();
    const opening = openingRead?.take(tournamentId);
    if (opening?.answered) {
      setParticipants(opening.answered);
      setLoading(false);
      return;
    }
    setLoading(true);
    try {
      const list = await (opening?.answer ?? readParticipantList(tournamentId));
      if (isLatest()) setParticipants(list);
    } catch (error) {
      if (isLatest()) showFailure(error);
    } finally {
      if (isLatest()) setLoading(false);
    }
  }, [tournamentId, openingRead, loads]);

  // Run as the page is committed, before it is painted: a list that came in while
  // the page was built is drawn in that same frame, not one frame after "loading".
  useLayoutEffect(() => {
    void load();
  }, [load]);

  // A save in the participant dialog of the header search changes what the table shows.
  useEffect(() => useParticipantEdits.subscribe(() => void load()), [load]);

  const counts = useMemo(() => filterCounts(participants), [participants]);
  const shown = useMemo(
    () => sortParticipants(participants.filter(participantFilterRules[filter]), sorting),
    [participants, filter, sorting],
  );

  // Stable handlers, so the table and its rows are not drawn again for a dialog or a toast.
  const sortBy = useCallback(
    (column: SortableColumn) => setSorting((current) => nextSorting(current, column)),
    [],
  );
  const edit = useCallback((participant: Participant) => setDialog({ open: true, participant }), []);
  const toggleCheckIn = useCallback(
    async (participant: Participant) => {
      try {
        if (participant.checked_in) {
          await checkOutParticipant(participant.id);
          toast.success(t("participant.checkedOutSuccess"));
        } else {
          await checkInParticipant(participant.id);
          toast.success(t("participant.checkedInSuccess"));
        }
      } catch (error) {
        showFailure(error);
        return;
      }
      setParticipants((list) =>
        list.map((entry) => (entry.id === participant.id ? { ...entry, checked_in: !participant.checked_in } : entry)),
      );
    },
    [t],
  );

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

  const chooseFilter = (key: ParticipantFilterKey) => {
    setFilter(key);
    const query = new URLSearchParams(searchParams);
    if (key === "all") query.delete("filter");
    else query.set("filter", key);
    setSearchParams(query, { replace: true });
  };

  const confirmDeletion = async () => {
    const participant = deletion;
    setDeletion(null);
    if (participant === null) return;
    try {
      await deleteParticipant(participant.id);
    } catch (error) {
      showFailure(error);
      return;
    }
    toast.success(t("participant.deletedSuccess"));
    await load();
  };

  const exportList = async () => {
    try {
      if (await exportParticipantsXlsx(activeTournament, participants, t)) toast.success(t("participant.exportSuccess"));
    } catch (error) {
      showFailure(error);
    }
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
            <Button variant="outline" size="sm" disabled={participants.length === 0} onClick={() => void exportList()}>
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
        onSuccess={() => void load()}
      />
      <ImportDialog
        open={importOpen}
        onOpenChange={setImportOpen}
        tournamentId={activeTournament.id}
        onSuccess={() => void load()}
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
