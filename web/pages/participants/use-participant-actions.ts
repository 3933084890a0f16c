import { useCallback } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { checkInParticipant, checkOutParticipant, deleteParticipant } from "@/api/commands";
import type { Participant, Tournament } from "@/api/types";
import { showFailure } from "@/shell/failures";
import { exportParticipantsXlsx } from "./export-participants";

// By the participant's state now: what the action sends, and what it says once done.
const checkInSteps = {
  in: { send: checkInParticipant, done: "participant.checkedInSuccess" },
  out: { send: checkOutParticipant, done: "participant.checkedOutSuccess" },
} as const;

interface ParticipantListChanges {
  reload: () => Promise<void>;
  markCheckedIn: (id: string, checkedIn: boolean) => void;
}

/**
 * What the page does to its participants. Each reports its own failure and
 * leaves the list as it was; a stable handler each, so the table's rows are not
 * drawn again for a dialog or a toast.
 */
export function useParticipantActions({ reload, markCheckedIn }: ParticipantListChanges) {
  const { t } = useTranslation();

  const toggleCheckIn = useCallback(
    async (participant: Participant) => {
      const step = checkInSteps[participant.checked_in ? "out" : "in"];
      try {
        await step.send(participant.id);
      } catch (error) {
        showFailure(error);
        return;
      }
      toast.success(t(step.done));
      markCheckedIn(participant.id, !participant.checked_in);
    },
    [t, markCheckedIn],
  );

  const remove = useCallback(
    async (participant: Participant) => {
      try {
        await deleteParticipant(participant.id);
      } catch (error) {
        showFailure(error);
        return;
      }
      toast.success(t("participant.deletedSuccess"));
      await reload();
    },
    [t, reload],
  );

  const exportList = useCallback(
    async (tournament: Tournament, participants: Participant[]) => {
      try {
        if (await exportParticipantsXlsx(tournament, participants, t)) toast.success(t("participant.exportSuccess"));
      } catch (error) {
        showFailure(error);
      }
    },
    [t],
  );

  return { toggleCheckIn, remove, exportList };
}
