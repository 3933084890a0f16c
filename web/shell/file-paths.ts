/** Joins a folder the program reported (such as the executable's folder) with a file name. */
export function joinPath(folder: string, name: string): string {
  return folder.endsWith("/") ? `${folder}${name}` : `${folder}/${name}`;
}
