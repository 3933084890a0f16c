import { isZip, spellOutPartReferences } from "./character-references";
import { keepWhatTheFirstSheetUses } from "./first-sheet-parts";
import { importBounds, megabytes } from "./import-bounds";
import { packZip, unpackZip } from "./zip-package";

/**
 * The workbook's bytes as the reader should see them: a zip package (.xlsx,
 * .ods) unpacked within the bound, its shared strings cut to those of the
 * first sheet, its XML parts spelled out, and packed again; anything else,
 * and a package that needs none of it, unchanged. The reader unpacks the
 * same bytes to the same parts, so within the bound too.
 */
export function packageForReader(bytes: Uint8Array): Uint8Array {
  if (!isZip(bytes)) return bytes;
  const parts = unpackZip(bytes, megabytes(importBounds.unpackedMegabytes));
  const cut = keepWhatTheFirstSheetUses(parts);
  const spelled = spellOutPartReferences(parts);
  return cut || spelled ? packZip(parts) : bytes;
}
