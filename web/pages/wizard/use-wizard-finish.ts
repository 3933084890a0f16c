import { useRef, useState } from "react";
import { activateTournament, createTournament, seedDemoData, updateTournament } from "@/api/commands";
import type { TournamentFormData } from "@/api/types";
import { showFailure } from "@/shell/failures";
import { loadTournamentsIntoStore } from "@/shell/stores/load-tournaments";

// What an earlier, failed run of the finishing sequence already stored. A press
// after such a failure goes on from the step that failed: it must not create a
// second tournament, nor add the 21 demo participants a second time.
interface FinishProgress {
  tournamentId: string;
  sentData: string;
  activated: boolean;
  demoLoaded: boolean;
}

async function runFinish(progress: { current: FinishProgress | null }, data: TournamentFormData, withDemo: boolean) {
  const sentData = JSON.stringify(data);
  if (progress.current === null) {
    const tournament = await createTournament(data);
    progress.current = { tournamentId: tournament.id, sentData, activated: false, demoLoaded: false };
  } else if (progress.current.sentData !== sentData) {
    // The user went back and changed the fields after the tournament was created.
    await updateTournament(progress.current.tournamentId, data);
    progress.current.sentData = sentData;
  }
  const step = progress.current;
  if (!step.activated) {
    await activateTournament(step.tournamentId);
    step.activated = true;
  }
  if (withDemo && !step.demoLoaded) {
    await seedDemoData(step.tournamentId);
    step.demoLoaded = true;
  }
  await loadTournamentsIntoStore();
}

export function useWizardFinish(onFinished: () => void) {
  const progress = useRef<FinishProgress | null>(null);
  const [busy, setBusy] = useState(false);

  const finish = async (data: TournamentFormData, withDemo: boolean) => {
    setBusy(true);
    try {
      await runFinish(progress, data, withDemo);
      onFinished();
    } catch (error) {
      showFailure(error);
    } finally {
      setBusy(false);
    }
  };

  return { busy, finish };
}
