// Dotted release numbers, compared part by part. A part that is not all digits
// counts as 0, and so does a part the shorter text lacks.
function versionParts(version: string): number[] {
  return version.split(".").map((part) => (/^\d+$/.test(part) ? Number(part) : 0));
}

export function isNewerVersion(current: string, candidate: string): boolean {
  const have = versionParts(current);
  const offered = versionParts(candidate);
  for (let index = 0; index < Math.max(have.length, offered.length); index += 1) {
    const difference = (offered[index] ?? 0) - (have[index] ?? 0);
    if (difference !== 0) return difference > 0;
  }
  return false;
}
