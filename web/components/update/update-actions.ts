import { closeCurrentWindow, exitApp, openUrl } from "@/api/platform";
import { isTrustedDownload } from "./download-hosts";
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

/** Whether the download reached the system's browser, and if not, why. */
export type DownloadHandOver = { handedOn: true } | { handedOn: false; error: string };

/**
 * Hands the download to the system's browser and ends the program. The program
 * ends only once the link opener has answered success: a new window for an
 * outside address would go to that same opener, so there is no second way to try.
 */
export async function openDownloadAndClose(): Promise<DownloadHandOver> {
  const release = useUpdateStore.getState().updateAvailable;
  if (!release) return { handedOn: false, error: "no release to download" };
  if (!isTrustedDownload(release.download_url)) {
    console.warn("Blocked untrusted download URL:", release.download_url);
    return { handedOn: false, error: `Blocked untrusted download URL: ${release.download_url}` };
  }
  try {
    await openUrl(release.download_url);
  } catch (error) {
    return { handedOn: false, error: String(error) };
  }
  await endProgram();
  return { handedOn: true };
}
