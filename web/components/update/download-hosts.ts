import { links } from "@/api/platform";

/** The host name of an absolute address, or null when the text is not one. */
export function hostOf(address: string): string | null {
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
