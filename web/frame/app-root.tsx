import { lazy, Suspense, useEffect, useRef, useState } from "react";
import { Button } from "@/components/ui/button";
import { LoadingSpinner } from "@/components/ui/loading-spinner";
import { takeBoot, type BootOutcome } from "./boot";
import { ToastArea } from "./toast-area";

// Only one of the two follows the boot, so neither is in the code the page
// evaluates before the boot's first command.
const SetupWizard = lazy(() => import("@/pages/wizard/setup-wizard").then((m) => ({ default: m.SetupWizard })));
const AppRoutes = lazy(() => import("./routes").then((m) => ({ default: m.AppRoutes })));

function ErrorScreen({ message }: { message: string }) {
  return (
    <div className="flex min-h-screen items-center justify-center bg-background p-6">
      <div className="flex max-w-md flex-col items-center gap-4 text-center">
        <h1 className="text-2xl font-semibold text-destructive">Velmora</h1>
        <p className="text-sm text-muted-foreground">{message}</p>
        <Button type="button" onClick={() => window.location.reload()}>
          Neu laden
        </Button>
      </div>
    </div>
  );
}

function LoadingScreen() {
  return (
    <div className="flex min-h-screen items-center justify-center bg-background">
      <LoadingSpinner size="lg" text="Velmora ..." />
    </div>
  );
}

function WizardScreen({ onComplete }: { onComplete: () => void }) {
  return (
    <>
      <SetupWizard onComplete={onComplete} />
      <ToastArea />
    </>
  );
}

export function AppRoot() {
  const [outcome, setOutcome] = useState<BootOutcome | null>(null);
  // One boot per page load, also when a development build mounts the root twice.
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void takeBoot().then(setOutcome);
  }, []);

  if (outcome === null) return <LoadingScreen />;
  if (outcome.screen === "error") return <ErrorScreen message={outcome.message} />;
  // The loading screen stays until the code of the screen that follows is in.
  return (
    <Suspense fallback={<LoadingScreen />}>
      {outcome.screen === "wizard" ? <WizardScreen onComplete={() => setOutcome({ screen: "routes" })} /> : <AppRoutes />}
    </Suspense>
  );
}
