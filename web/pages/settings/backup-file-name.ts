/** "3vavived-" and the UTC time to the second, with ":" and "." made safe for file names. */
export function backupFileName(now: Date): string {
  return `3vavived-${now.toISOString().replace(/[:.]/g, "-").slice(0, 19)}.db`;
}
