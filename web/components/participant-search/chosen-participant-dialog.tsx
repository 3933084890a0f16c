import { useCallback, useState } from "react";
import type { Participant, Tournament } from "@/api/types";
import { ParticipantDialog } from "@/components/participant-dialog/participant-dialog";
import { noteParticipantSaved } from "@/shell/stores/participant-edits";

/** Which participant the dialog shows, and whether it is open; closing forgets the participant. */
export function useParticipantChoice() {
  const [open, setOpen] = useState(false);
  const [chosen, setChosen] = useState<Participant | null>(null);
  // Stable, so the rows of a list that open the dialog keep their drawing.
  const choose = useCallback((participant: Participant) => {
    setChosen(participant);
    setOpen(true);
  }, []);
  const onOpenChange = useCallback((isOpen: boolean) => {
    setOpen(isOpen);
    if (!isOpen) setChosen(null);
  }, []);
  return { open, chosen, choose, onOpenChange };
}

type ChosenParticipantDialogProps = {
  choice: ReturnType<typeof useParticipantChoice>;
  tournament: Tournament;
  onSuccess: () => void;
};

/** The participant dialog for a participant chosen from a list of the active tournament. */
export function ChosenParticipantDialog({ choice, tournament, onSuccess }: ChosenParticipantDialogProps) {
  return (
    <ParticipantDialog
      open={choice.open}
      onOpenChange={choice.onOpenChange}
      participant={choice.chosen}
      tournamentId={tournament.id}
      currency={tournament.currency || "EUR"}
      onSuccess={() => {
        noteParticipantSaved();
        onSuccess();
      }}
    />
  );
}
