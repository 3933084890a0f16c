// What a file may hold before the import refuses it. A participant list of
// 20,000 rows and twelve columns is a 1 MB workbook (13 MB unpacked when every
// cell is written inline, as openpyxl does), a 2 MB CSV or a 3 MB .xls; the
// bounds leave several times that, and keep the reader's memory and time within
// a few hundred MB and seconds whatever the file claims about itself.
export const importBounds = {
  // Bytes of the file as chosen.
  fileMegabytes: 16,
  // Bytes of a workbook's parts once unpacked, all parts together.
  unpackedMegabytes: 64,
  // Rows from the header row to the last row that holds a value.
  rows: 50_000,
  // Cells that hold a value.
  cells: 1_500_000,
  // Characters of one cell: the most that Excel itself keeps in a cell.
  cellCharacters: 32_767,
  // Seconds from the choice of the file to its preview.
  readingSeconds: 45,
} as const;

export type ImportBound = keyof typeof importBounds;

export const megabytes = (count: number) => count * 1024 * 1024;

/** Raised where reading a file goes beyond one of the bounds. */
export class ImportBoundExceeded extends Error {
  constructor(readonly bound: ImportBound) {
    super(`the file goes beyond the import's bound of ${importBounds[bound]} (${bound})`);
  }
}
