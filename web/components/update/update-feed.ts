import { getAppVersion, httpFetch, updateFeedUrl } from "@/api/platform";
import { isTrustedDownload } from "./download-hosts";
import { isNewerVersion } from "./version-compare";

/** The release the maker's feed announces; members beyond these are ignored. */
export type UpdateInfo = {
  version: string;
  download_url: string;
  notes?: string;
};

// Characters that change the order text shows in: a note could show
// "exe.fdp" as "pdf.exe".
const bidiControls = /[\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/gu;

const shownText = (text: string) => text.replace(bidiControls, "");

function announcedRelease(body: unknown): UpdateInfo | null {
  if (typeof body !== "object" || body === null) return null;
  const { version, download_url, notes } = body as Record<string, unknown>;
  if (typeof version !== "string" || shownText(version) === "") return null;
  if (!isTrustedDownload(download_url)) {
    console.warn("Blocked untrusted download URL:", download_url);
    return null;
  }
  // Notes that are not text are no notes.
  return {
    ...(body as UpdateInfo),
    version: shownText(version),
    download_url,
    notes: typeof notes === "string" ? shownText(notes) : undefined,
  };
}

/** The newer release, or null: offline, a refused request and a bad feed all mean "nothing new". */
export async function checkForUpdate(): Promise<UpdateInfo | null> {
  try {
    const current = await getAppVersion();
    const response = await httpFetch(updateFeedUrl, { headers: { "Cache-Control": "no-cache" } });
    if (!response.ok) return null;
    const release = announcedRelease(JSON.parse(response.body));
    return release && isNewerVersion(current, release.version) ? release : null;
  } catch {
    return null;
  }
}
