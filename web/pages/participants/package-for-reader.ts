import { isZip, spellOutPartReferences } from "./character-references";
import { importBounds, megabytes } from "./import-bounds";
import { packZip, unpackZip } from "./zip-package";

/**
 * The workbook's bytes as the library should see them: a zip package (an
 * .ods) unpacked within the bound, its XML parts spelled out, and packed again without
 * compression, whether or not any of it changed a part: the reader's own
 * unpacking of a package's deflated parts takes far more memory than
 * reading them stored. Anything else is unchanged.
 */
export function packageForReader(bytes: Uint8Array): Uint8Array {
  if (!isZip(bytes)) return bytes;
  const parts = unpackZip(bytes, megabytes(importBounds.unpackedMegabytes));
  spellOutPartReferences(parts);
  return packZip(parts);
}
