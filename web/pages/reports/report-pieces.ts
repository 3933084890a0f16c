import type { ReportGroup } from "@/api/types";

/**
 * Groups holding at most a given number of entries together. In a piece that
 * continues, the first group goes on with the last group of the piece before.
 */
export interface ReportPiece {
  groups: ReportGroup[];
  continues: boolean;
}

/** The groups cut, in order, into pieces of at most `size` entries; groups without entries take no room. */
export function reportPieces(groups: ReportGroup[], size: number): ReportPiece[] {
  const pieces: ReportPiece[] = [];
  let piece: ReportPiece = { groups: [], continues: false };
  let room = size;
  for (const group of groups) {
    let start = 0;
    do {
      if (room === 0) {
        pieces.push(piece);
        piece = { groups: [], continues: start > 0 };
        room = size;
      }
      const entries = group.entries.slice(start, start + room);
      piece.groups.push({ ...group, entries });
      start += entries.length;
      room -= entries.length;
    } while (start < group.entries.length);
  }
  if (piece.groups.length > 0) pieces.push(piece);
  return pieces;
}

/** Puts the groups that `reportPieces` cut together again, appending to `groups`. */
export function addReportPiece(groups: ReportGroup[], piece: ReportPiece): void {
  const [first, ...rest] = piece.groups;
  if (!first) return;
  if (!piece.continues) {
    groups.push(first);
  } else {
    const last = groups.at(-1);
    if (!last) throw new Error("a piece of the report arrived before its start");
    for (const entry of first.entries) last.entries.push(entry);
  }
  for (const group of rest) groups.push(group);
}
