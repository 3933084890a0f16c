import { getAppVersion, httpFetch, updateFeedUrl } from "@/api/platform";
import { isTrustedDownload } from "./download-hosts";
import { isNewerVersion } from "./version-compare";

/** The release the maker's feed announces; members beyond these are ignored. */
export type UpdateInfo = {
  version: string;
  download_url: string;
  notes?: string;
};

function announcedRelease(body: unknown): UpdateInfo | null {
  if (typeof body !== "object" || body === null) return null;
  const { version, download_url } = body as Partial<UpdateInfo>;
  if (typeof version !== "string" || version === "") return null;
  if (!isTrustedDownload(download_url)) {
    console.warn("Blocked untrusted download URL:", download_url);
    return null;
  }
  return body as UpdateInfo;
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
