/** Joins a folder the program reported (such as the executable's folder) with a file name. */
export function joinPath(folder: string, name: string): string {
  return folder.endsWith("/") ? `${folder}${name}` : `${folder}/${name}`;
}

// Characters that no file name on the desktop may hold.
const unsafeFileNameCharacters = /[<>:"/\\|?*\u0000-\u001f]/g;

/** A file name with each character a file name cannot hold replaced by "_". */
export const safeFileName = (name: string) => name.replace(unsafeFileNameCharacters, "_");
