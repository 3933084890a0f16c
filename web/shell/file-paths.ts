/** Joins a folder the program reported (such as the executable's folder) with a file name. */
export function joinPath(folder: string, name: string): string {
  return folder.endsWith("/") ? `${folder}${name}` : `${folder}/${name}`;
}

// Characters that no file name on the desktop may hold.
const unsafeFileNameCharacters = /[<>:"/\\|?*\u0000-\u001f]/g;

// File systems take names of up to 255 bytes, and the program writes a file under
// a longer name first: a proposed name stays well below that. A tournament or class
// name in Tamil or Devanagari takes three bytes a letter, so a long one made a name
// the save dialog refused, or one whose file could not be written once the PDF was made.
const longestProposedNameBytes = 200;
const encoder = new TextEncoder();
const letters = new Intl.Segmenter(undefined, { granularity: "grapheme" });

// The name cut at its end, before the extension, to the whole letters (each with
// its marks) that fit the bytes.
function shortened(name: string): string {
  if (encoder.encode(name).length <= longestProposedNameBytes) return name;
  const dot = name.lastIndexOf(".");
  const extension = dot > 0 ? name.slice(dot) : "";
  let room = longestProposedNameBytes - encoder.encode(extension).length;
  let stem = "";
  for (const { segment } of letters.segment(name.slice(0, name.length - extension.length))) {
    room -= encoder.encode(segment).length;
    if (room < 0) break;
    stem += segment;
  }
  return stem.trimEnd() + extension;
}

/** A file name with each character a file name cannot hold replaced by "_", short enough to be written. */
export const safeFileName = (name: string) => shortened(name.replace(unsafeFileNameCharacters, "_"));
