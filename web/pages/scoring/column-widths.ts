import { scoreFields } from "./score-fields";

/**
 * The grid's columns in their order, each as wide as a number of the root's ems
 * (so they grow with the text), a share of the box, or what is left of it.
 */
type ColumnSpec = { rem: number } | { share: number } | { rest: "name" | "club" };

export const gridColumns: readonly ColumnSpec[] = [
  { rest: "name" },
  { rem: 5.375 },
  { rest: "club" },
  { share: 0.115 },
  { share: 0.105 },
  // The score columns are as wide as their inputs, the total as its bold five figures.
  ...scoreFields.map(({ isRoundScore }) => ({ rem: isRoundScore ? 3.75 : 3.25 })),
  { rem: 4 },
  { rem: 5 },
];

// Below this the class columns give up their share, their badges ending in an ellipsis.
const CLASS_COLUMN_MIN_REM = 5.5;
// A club breaks inside a word where it must, so its column needs only room for a few letters.
const CLUB_MIN_REM = 5;
// Each text column's side padding.
const TEXT_PADDING_PX = 8;

/**
 * The width in pixels of each column for a box `box` pixels wide and a root em of
 * `rem` pixels: the name column never narrower than its longest word, `nameWord`
 * pixels wide, so that a name breaks only between words and after hyphens; the
 * classes give room first, then the box scrolls sideways.
 */
export function columnWidths(box: number, rem: number, nameWord: number): number[] {
  const fixed = gridColumns.reduce((sum, column) => sum + ("rem" in column ? column.rem * rem : 0), 0);
  const shares = gridColumns.reduce((sum, column) => sum + ("share" in column ? column.share : 0), 0);
  const nameMin = nameWord + TEXT_PADDING_PX;
  const clubMin = CLUB_MIN_REM * rem;
  const wantedClasses = shares * box;
  const short = Math.max(0, nameMin + clubMin - (box - fixed - wantedClasses));
  const classes = Math.max(2 * CLASS_COLUMN_MIN_REM * rem, wantedClasses - short);
  const rest = box - fixed - classes;
  const name = Math.max(nameMin, rest / 2);
  const club = Math.max(clubMin, rest - name);
  return gridColumns.map((column) => {
    if ("rem" in column) return column.rem * rem;
    if ("share" in column) return (column.share / shares) * classes;
    return column.rest === "name" ? name : club;
  });
}

/** The words a name may break between: at blanks, and after each hyphen. */
export const nameWords = (name: string) => name.split(/\s+|(?<=-)/).filter((word) => word !== "");
