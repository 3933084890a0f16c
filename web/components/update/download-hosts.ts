import { links } from "@/api/platform";

/** The host name of an absolute address, or null when the text is not one. */
function hostOf(address: string): string | null {
  try {
    return new URL(address).hostname;
  } catch {
    return null;
  }
}

// The maker's web host and the code-hosting service that carries the author's
// page; both come from the build. An unset one allows nothing.
const allowedDownloadHosts = [links.makerHost.toLowerCase(), hostOf(links.authorPage)].filter(
  (host): host is string => Boolean(host),
);

/** A download may come from an allowed host or any of its sub-domains. */
export function isAllowedDownloadHost(host: string, allowed: readonly string[] = allowedDownloadHosts): boolean {
  return allowed.some((name) => host === name || host.endsWith(`.${name}`));
}

/**
 * Only an https address on an allowed host, written as the link opener takes
 * it, is ever offered: the link opener
 * refuses every other scheme, and an offer it refuses would leave the user
 * with a button that cannot work.
 */
export function isTrustedDownload(address: unknown): address is string {
  // The address parser drops tabs and line breaks that the link opener's own
  // check then refuses, so an address with any blank or control is none.
  if (typeof address !== "string" || /[\s\p{Cc}]/u.test(address)) return false;
  try {
    const url = new URL(address);
    return url.protocol === "https:" && isAllowedDownloadHost(url.hostname);
  } catch {
    return false;
  }
}
