import { Download, X } from "lucide-react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { Button } from "@/components/ui/button";
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from "@/components/ui/tooltip";
import { useUpdateCheck } from "./use-update-check";

/** The sidebar's notice of a newer release; rendering it also starts the automatic check. */
export function UpdateCard({ collapsed }: { collapsed: boolean }) {
  const { t } = useTranslation();
  const { updateAvailable, openDownloadAndClose, dismiss } = useUpdateCheck();
  if (!updateAvailable) return null;
  const { version, notes } = updateAvailable;
  // The program stays open when the browser could not be reached, so the user learns why and where to go.
  const download = async () => {
    const handOver = await openDownloadAndClose();
    if (!handOver.handedOn) {
      toast.error(t("sidebar.downloadFailed", { error: handOver.error }), { description: updateAvailable.download_url });
    }
  };

  if (collapsed) {
    return (
      <div className="flex shrink-0 justify-center p-2" data-testid="update-card">
        <TooltipProvider delayDuration={300}>
          <Tooltip>
            <TooltipTrigger asChild>
              <Button size="icon" aria-label={t("sidebar.updateVersionAvailable", { version })} onClick={() => void download()}>
                <Download />
              </Button>
            </TooltipTrigger>
            <TooltipContent side="right">{t("sidebar.updateVersionAvailable", { version })}</TooltipContent>
          </Tooltip>
        </TooltipProvider>
      </div>
    );
  }

  return (
    <div className="mx-2 mb-2 shrink-0 space-y-2 rounded-lg border border-primary/50 bg-primary/15 p-3" data-testid="update-card">
      <div className="flex items-center justify-between gap-2">
        {/* Lightened, since the sidebar stays dark in both themes. */}
        <p className="text-xs font-semibold text-[color-mix(in_oklch,var(--color-primary),white_45%)]">
          {t("sidebar.updateAvailable")}
        </p>
        <button
          type="button"
          onClick={dismiss}
          className="rounded-sm text-sidebar-foreground/60 transition-colors hover:text-sidebar-foreground"
        >
          <X className="size-4" />
          <span className="sr-only">{t("common.close")}</span>
        </button>
      </div>
      <p className="text-xs text-sidebar-foreground/70">
        v{version}
        {notes ? ` – ${notes}` : ""}
      </p>
      <Button size="sm" className="w-full" onClick={() => void download()}>
        <Download />
        {t("sidebar.download")}
      </Button>
    </div>
  );
}
