import type { Participant } from "@/api/types";

// The program orders text by its UTF-8 bytes, that is by code points, while
// JavaScript compares UTF-16 units: a character beyond U+FFFF (two units from
// D800 to DFFF) would come before one from E000 to FFFF. The rank moves those
// units past the others.
const rank = (unit: number) => (unit < 0xd800 ? unit : unit < 0xe000 ? unit + 0x2000 : unit - 0x800);

/** Compares two texts as the program does. */
export function compareAsStored(a: string, b: string): number {
  const length = Math.min(a.length, b.length);
  for (let index = 0; index < length; index++) {
    const x = a.charCodeAt(index);
    const y = b.charCodeAt(index);
    if (x !== y) return rank(x) - rank(y);
  }
  return a.length - b.length;
}

/**
 * Participants read in the order they were stored, put in the list's order:
 * by last name, then first name, as the program compares them. The sort is
 * stable, so participants of the same name keep the order of storage, which
 * is the program's own for them.
 */
export function inListOrder(stored: Participant[]): Participant[] {
  return [...stored].sort(
    (a, b) => compareAsStored(a.last_name, b.last_name) || compareAsStored(a.first_name, b.first_name),
  );
}
