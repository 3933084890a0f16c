// A compound file (the container of an .xls) is read here for the one stream
// the import needs. The spreadsheet library reads every stream of it into
// lists of numbers, some twenty times the file's size: a 15 MB .xls took the
// page some 800 MB before its first record was read.

const endOfChain = 0xfffffffe;
const noEntry = 0xffffffff;
const entrySize = 128;
const streamEntry = 2;
const rootEntry = 5;

class DamagedContainer extends Error {}

interface Container {
  bytes: Uint8Array;
  view: DataView;
  sectorSize: number;
  fat: Uint32Array;
}

function sectorAt(container: Container, sector: number): Uint8Array {
  const start = (sector + 1) * container.sectorSize;
  if (start + container.sectorSize > container.bytes.length) throw new DamagedContainer(`sector ${sector} lies past the end of the file`);
  return container.bytes.subarray(start, start + container.sectorSize);
}

// The sectors of a chain, which ends where the table says so; a chain that
// runs in a circle or past the table is damaged.
function chainOf(table: Uint32Array, start: number): number[] {
  const chain: number[] = [];
  for (let sector = start; sector !== endOfChain; sector = table[sector]) {
    if (sector >= table.length || chain.length >= table.length) throw new DamagedContainer("a chain of sectors is broken");
    chain.push(sector);
  }
  return chain;
}

function joined(pieces: Uint8Array[], size: number): Uint8Array {
  const out = new Uint8Array(size);
  let at = 0;
  for (const piece of pieces) {
    if (at >= size) break;
    const part = piece.subarray(0, size - at);
    out.set(part, at);
    at += part.length;
  }
  if (at < size) throw new DamagedContainer("a stream is shorter than its entry says");
  return out;
}

const readChain = (container: Container, start: number, size: number) =>
  joined(
    chainOf(container.fat, start).map((sector) => sectorAt(container, sector)),
    size,
  );

// The allocation table, from the sectors the header names and the chain of
// sectors that name more.
function allocationTable(bytes: Uint8Array, view: DataView, sectorSize: number): Uint32Array {
  const count = view.getUint32(0x2c, true);
  const tableSectors: number[] = [];
  for (let index = 0; index < Math.min(count, 109); index += 1) tableSectors.push(view.getUint32(0x4c + 4 * index, true));
  const perSector = sectorSize / 4 - 1;
  for (let sector = view.getUint32(0x44, true), seen = 0; tableSectors.length < count && sector !== endOfChain && sector !== noEntry; seen += 1) {
    if (seen > count) throw new DamagedContainer("the chain of the allocation table is broken");
    const start = (sector + 1) * sectorSize;
    if (start + sectorSize > bytes.length) throw new DamagedContainer("the allocation table lies past the end of the file");
    for (let index = 0; index < perSector && tableSectors.length < count; index += 1) tableSectors.push(view.getUint32(start + 4 * index, true));
    sector = view.getUint32(start + 4 * perSector, true);
  }
  const fat = new Uint32Array(tableSectors.length * (sectorSize / 4));
  const container = { bytes, view, sectorSize, fat };
  tableSectors.forEach((sector, index) => {
    const piece = sectorAt(container, sector);
    fat.set(new Uint32Array(piece.buffer.slice(piece.byteOffset, piece.byteOffset + sectorSize)), index * (sectorSize / 4));
  });
  return fat;
}

interface Entry {
  name: string;
  type: number;
  left: number;
  right: number;
  child: number;
  start: number;
  size: number;
}

function entryAt(directory: Uint8Array, index: number): Entry {
  if ((index + 1) * entrySize > directory.length) throw new DamagedContainer(`the directory has no entry ${index}`);
  const view = new DataView(directory.buffer, directory.byteOffset + index * entrySize, entrySize);
  const nameLength = Math.min(Math.max(view.getUint16(0x40, true) - 2, 0), 62);
  const name = new TextDecoder("utf-16le").decode(directory.subarray(index * entrySize, index * entrySize + nameLength));
  return {
    name,
    type: view.getUint8(0x42),
    left: view.getUint32(0x44, true),
    right: view.getUint32(0x48, true),
    child: view.getUint32(0x4c, true),
    start: view.getUint32(0x74, true),
    // Files of 512-byte sectors keep only the low half of a size.
    size: view.getUint32(0x78, true),
  };
}

// The entries right below the root, by walking its tree of siblings.
function rootEntries(directory: Uint8Array, root: Entry): Entry[] {
  const found: Entry[] = [];
  const waiting = [root.child];
  const seen = new Set<number>();
  while (waiting.length > 0) {
    const index = waiting.pop()!;
    if (index === noEntry || seen.has(index)) continue;
    seen.add(index);
    const entry = entryAt(directory, index);
    found.push(entry);
    waiting.push(entry.left, entry.right);
  }
  return found;
}

/**
 * The stream of one of `names` (the first there is) right below the root of
 * a compound file, or null when it holds none. Throws where the container
 * is damaged.
 */
export function compoundFileStream(bytes: Uint8Array, names: string[]): Uint8Array | null {
  if (bytes.length < 512) throw new DamagedContainer("the file is shorter than its header");
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const shift = view.getUint16(0x1e, true);
  if (shift !== 9 && shift !== 12) throw new DamagedContainer(`sectors of 2^${shift} bytes`);
  const sectorSize = 1 << shift;
  const container: Container = { bytes, view, sectorSize, fat: allocationTable(bytes, view, sectorSize) };
  const directorySectors = chainOf(container.fat, view.getUint32(0x30, true));
  const directory = joined(
    directorySectors.map((sector) => sectorAt(container, sector)),
    directorySectors.length * sectorSize,
  );
  const root = entryAt(directory, 0);
  if (root.type !== rootEntry) throw new DamagedContainer("the directory has no root");
  const streams = rootEntries(directory, root).filter((entry) => entry.type === streamEntry);
  const wanted = names.map((name) => streams.find((entry) => entry.name.toLowerCase() === name.toLowerCase())).find((entry) => entry !== undefined);
  if (wanted === undefined) return null;
  if (wanted.size > bytes.length) throw new DamagedContainer("a stream is longer than the file");
  if (wanted.size >= view.getUint32(0x38, true)) return readChain(container, wanted.start, wanted.size);
  // Smaller streams lie in 64-byte pieces of the root's stream, chained by a table of their own.
  const miniSize = 1 << view.getUint16(0x20, true);
  const miniTableSectors = chainOf(container.fat, view.getUint32(0x3c, true));
  const miniTableBytes = joined(
    miniTableSectors.map((sector) => sectorAt(container, sector)),
    miniTableSectors.length * sectorSize,
  );
  const miniTable = new Uint32Array(miniTableBytes.buffer, 0, miniTableBytes.length / 4);
  const miniStream = readChain(container, root.start, root.size);
  return joined(
    chainOf(miniTable, wanted.start).map((piece) => {
      if ((piece + 1) * miniSize > miniStream.length) throw new DamagedContainer("a small stream lies past its container");
      return miniStream.subarray(piece * miniSize, (piece + 1) * miniSize);
    }),
    wanted.size,
  );
}
