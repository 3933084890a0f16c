import { Unzip, UnzipInflate, unzipSync, zipSync } from "fflate";
import { ImportBoundExceeded } from "./import-bounds";

// The package is fed to the inflater in slices, and the bound is checked after
// each: one slice unpacks to at most some 16 MB, so a part that claims little
// and unpacks to gigabytes stops at the bound instead of filling memory first.
const sliceBytes = 16 * 1024;

export type ZipParts = Record<string, Uint8Array>;

/** Takes a part's bytes as they are unpacked; `final` marks its last piece. */
export type PartSink = (data: Uint8Array, final: boolean) => void;

// Feeds the package to the inflater in slices, unpacking the parts that
// `sinkFor` gives a sink; a part without one is passed over, unpacked.
function unzipInSlices(bytes: Uint8Array, sinkFor: (name: string) => PartSink | undefined, afterSlice: () => void) {
  let failure: Error | null = null;
  const unzip = new Unzip((file) => {
    const sink = file.name.endsWith("/") ? undefined : sinkFor(file.name);
    if (sink === undefined) return;
    file.ondata = (error, data, final) => {
      if (error) failure ??= error;
      else sink(data, final);
    };
    file.start();
  });
  unzip.register(UnzipInflate);
  for (let start = 0; start < bytes.length; start += sliceBytes) {
    unzip.push(bytes.subarray(start, start + sliceBytes), start + sliceBytes >= bytes.length);
    if (failure) throw failure;
    afterSlice();
  }
}

/**
 * Unpacks every part of a zip package (.xlsx, .ods) and keeps those that
 * `keep` names. The package's own figures of sizes are not trusted: the bytes
 * that come out of all parts are counted. A package cut off or otherwise
 * damaged fails with the inflater's text.
 */
export function checkedZip(bytes: Uint8Array, unpackedBytes: number, keep: (name: string) => boolean): ZipParts {
  const lengths = new Map<string, number>();
  const kept = new Map<string, Uint8Array[]>();
  const finished = new Set<string>();
  let total = 0;
  unzipInSlices(
    bytes,
    (name) => {
      const pieces: Uint8Array[] | undefined = keep(name) ? [] : undefined;
      lengths.set(name, 0);
      if (pieces !== undefined) kept.set(name, pieces);
      return (data, final) => {
        pieces?.push(data);
        lengths.set(name, (lengths.get(name) ?? 0) + data.length);
        total += data.length;
        if (final) finished.add(name);
      };
    },
    () => {
      if (total > unpackedBytes) throw new ImportBoundExceeded("unpackedMegabytes");
    },
  );
  if (lengths.size === 0 || finished.size < lengths.size) throw new Error("the zip package is cut off");
  checkDirectory(bytes, lengths);
  const parts: ZipParts = {};
  for (const [name, pieces] of kept) parts[name] = joined(pieces);
  return parts;
}

/** The parts of a zip package, unpacked within the bound: `checkedZip` keeping all. */
export const unpackZip = (bytes: Uint8Array, unpackedBytes: number) => checkedZip(bytes, unpackedBytes, () => true);

/**
 * Unpacks the parts that `sinks` names, piece by piece, into their sinks, of
 * a package that `checkedZip` has counted: none of it is held here.
 */
export function streamZipParts(bytes: Uint8Array, sinks: Record<string, PartSink>) {
  unzipInSlices(bytes, (name) => (Object.hasOwn(sinks, name) ? sinks[name] : undefined), () => undefined);
}

// The package lists its parts twice: before each part and in its directory at
// the end. Where the two differ the package is damaged, though each part may
// unpack: the reader would miss a part whose name was hit and call the
// workbook empty. Reading the directory unpacks nothing.
function checkDirectory(bytes: Uint8Array, lengths: Map<string, number>) {
  const listed = new Map<string, number>();
  unzipSync(bytes, {
    filter: (file) => {
      if (!file.name.endsWith("/")) listed.set(file.name, file.originalSize);
      return false;
    },
  });
  const same =
    listed.size === lengths.size && [...lengths].every(([name, length]) => listed.get(name) === length);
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
