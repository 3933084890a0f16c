import { useEffect, useRef, useState } from "react";
import { Button } from "@/components/ui/button";
import { LoadingSpinner } from "@/components/ui/loading-spinner";
import { SetupWizard } from "@/pages/wizard/setup-wizard";
import { takeBoot, type BootOutcome } from "./boot";
import { AppRoutes } from "./routes";
import { ToastArea } from "./toast-area";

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

export function AppRoot() {
  const [outcome, setOutcome] = useState<BootOutcome | null>(null);
  // One boot per page load, also when a development build mounts the root twice.
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void takeBoot().then(setOutcome);
  }, []);

  if (outcome === null) {
    return (
      <div className="flex min-h-screen items-center justify-center bg-background">
        <LoadingSpinner size="lg" text="Velmora ..." />
      </div>
    );
  }
  if (outcome.screen === "error") return <ErrorScreen message={outcome.message} />;
  if (outcome.screen === "wizard") {
    return (
      <>
        <SetupWizard onComplete={() => setOutcome({ screen: "routes" })} />
        <ToastArea />
      </>
    );
  }
  return <AppRoutes />;
}
