import { getStoredParticipantsPiece } from "@/api/commands";
import type { Participant } from "@/api/types";

// WebKit takes in every answer on the page's thread, even one asked for by a
// worker, and a long one holds that thread for as long as it takes in the
// whole text: ten thousand participants are 9 MB, half a second. A piece of
// 500 is a few tens of milliseconds, and the page draws between pieces;
// smaller pieces drew no more often in the benchmark.
export const pieceSize = 500;

/**
 * Reads the tournament's participants piece by piece, in the order they were
 * stored, handing each piece to `take` as it comes: in that order a piece
 * costs the program only its own rows, however long the list. A participant
 * deleted while the pieces are read fails the read, as the piece after it
 * cannot be found.
 */
export async function readParticipantPieces(tournamentId: string, take: (piece: Participant[]) => void) {
  let after: string | null = null;
  for (;;) {
    const piece = await getStoredParticipantsPiece(tournamentId, after, pieceSize);
    take(piece);
    if (piece.length < pieceSize) return;
    after = piece[piece.length - 1].id;
  }
}
