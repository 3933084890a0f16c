import { Unzip, UnzipInflate, unzipSync, zipSync } from "fflate";
import { ImportBoundExceeded } from "./import-bounds";

// The package is fed to the inflater in slices, and the bound is checked after
// each: one slice unpacks to at most some 16 MB, so a part that claims little
// and unpacks to gigabytes stops at the bound instead of filling memory first.
const sliceBytes = 16 * 1024;

export type ZipParts = Record<string, Uint8Array>;

/**
 * The parts of a zip package (.xlsx, .ods), unpacked. The package's own
 * figures of sizes are not trusted: the bytes that come out are counted.
 * A package cut off or otherwise damaged fails with the inflater's text.
 */
export function unpackZip(bytes: Uint8Array, unpackedBytes: number): ZipParts {
  const chunks = new Map<string, Uint8Array[]>();
  const finished = new Set<string>();
  let total = 0;
  let failure: Error | null = null;
  const unzip = new Unzip((file) => {
    if (file.name.endsWith("/")) return;
    const pieces: Uint8Array[] = [];
    chunks.set(file.name, pieces);
    file.ondata = (error, data, final) => {
      if (error) {
        failure ??= error;
        return;
      }
      pieces.push(data);
      total += data.length;
      if (final) finished.add(file.name);
    };
    file.start();
  });
  unzip.register(UnzipInflate);
  for (let start = 0; start < bytes.length; start += sliceBytes) {
    unzip.push(bytes.subarray(start, start + sliceBytes), start + sliceBytes >= bytes.length);
    if (failure) throw failure;
    if (total > unpackedBytes) throw new ImportBoundExceeded("unpackedMegabytes");
  }
  if (chunks.size === 0 || finished.size < chunks.size) throw new Error("the zip package is cut off");
  checkDirectory(bytes, chunks);
  const parts: ZipParts = {};
  for (const [name, pieces] of chunks) parts[name] = joined(pieces);
  return parts;
}

// The package lists its parts twice: before each part and in its directory at
// the end. Where the two differ the package is damaged, though each part may
// unpack: the reader would miss a part whose name was hit and call the
// workbook empty. Reading the directory unpacks nothing.
function checkDirectory(bytes: Uint8Array, chunks: Map<string, Uint8Array[]>) {
  const listed = new Map<string, number>();
  unzipSync(bytes, {
    filter: (file) => {
      if (!file.name.endsWith("/")) listed.set(file.name, file.originalSize);
      return false;
    },
  });
  const same =
    listed.size === chunks.size &&
    [...chunks].every(([name, pieces]) => listed.get(name) === pieces.reduce((length, piece) => length + piece.length, 0));
  if (!same) throw new Error("the zip package's directory does not match its parts");
}

function joined(pieces: Uint8Array[]): Uint8Array {
  if (pieces.length === 1) return pieces[0];
  const whole = new Uint8Array(pieces.reduce((length, piece) => length + piece.length, 0));
  let offset = 0;
  for (const piece of pieces) {
    whole.set(piece, offset);
    offset += piece.length;
  }
  return whole;
}

// Stored, not compressed again: the reader only unpacks it once more.
export const packZip = (parts: ZipParts) => zipSync(parts, { level: 0 });
