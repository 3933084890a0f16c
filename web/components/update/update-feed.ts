import { getAppVersion, httpFetch, updateFeedUrl } from "@/api/platform";
import { isNewerVersion } from "./version-compare";

/** The release the maker's feed announces; members beyond these are ignored. */
export type UpdateInfo = {
  version: string;
  download_url: string;
  notes?: string;
};

function announcedRelease(body: unknown): UpdateInfo | null {
  if (typeof body !== "object" || body === null) return null;
  const { version } = body as Partial<UpdateInfo>;
  return typeof version === "string" && version !== "" ? (body as UpdateInfo) : null;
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
