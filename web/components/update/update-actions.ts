import { closeCurrentWindow, exitApp, openUrl } from "@/api/platform";
import { hostOf, isAllowedDownloadHost } from "./download-hosts";
import { checkForUpdate, type UpdateInfo } from "./update-feed";
import { useUpdateStore } from "./update-store";

export const automaticCheckDelayMs = 5000;

/** A check that runs by itself only ever adds a card; it never removes one. */
export async function automaticCheck(): Promise<void> {
  const release = await checkForUpdate();
  if (release) useUpdateStore.setState({ updateAvailable: release });
}

/** The user's own check replaces what was shown, so a failed one removes an old card. */
export async function manualCheck(): Promise<UpdateInfo | null> {
  useUpdateStore.setState({ checking: true });
  try {
    const release = await checkForUpdate();
    useUpdateStore.setState({ updateAvailable: release });
    return release;
  } finally {
    useUpdateStore.setState({ checking: false });
  }
}

export function dismiss(): void {
  useUpdateStore.setState({ updateAvailable: null });
}

async function endProgram(): Promise<void> {
  try {
    await exitApp(0);
  } catch {
    await closeCurrentWindow().catch(() => undefined);
  }
}

/** Hands the download to the system's browser and ends the program, but only for a trusted host. */
export async function openDownloadAndClose(): Promise<void> {
  const release = useUpdateStore.getState().updateAvailable;
  if (!release) return;
  const host = hostOf(release.download_url);
  if (host === null) return;
  if (!isAllowedDownloadHost(host)) {
    console.warn("Blocked untrusted download URL:", host);
    return;
  }
  try {
    await openUrl(release.download_url);
  } catch {
    window.open(release.download_url, "_blank");
  }
  await endProgram();
}
