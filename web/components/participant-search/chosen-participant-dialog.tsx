import { useState } from "react";
import type { Participant, Tournament } from "@/api/types";
import { ParticipantDialog } from "@/components/participant-dialog/participant-dialog";

/** Which participant the dialog shows, and whether it is open; closing forgets the participant. */
export function useParticipantChoice() {
  const [open, setOpen] = useState(false);
  const [chosen, setChosen] = useState<Participant | null>(null);
  return {
    open,
    chosen,
    choose: (participant: Participant) => {
      setChosen(participant);
      setOpen(true);
    },
    onOpenChange: (isOpen: boolean) => {
      setOpen(isOpen);
      if (!isOpen) setChosen(null);
    },
  };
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
      onSuccess={onSuccess}
    />
  );
}
