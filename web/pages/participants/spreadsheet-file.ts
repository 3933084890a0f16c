import { getExeDir } from "@/api/commands";
import { saveDialog, writeFile } from "@/api/platform";
import { joinPath } from "@/shell/file-paths";

// The spreadsheet library is large; it loads the first time a file is read or written.
export const loadSpreadsheetLibrary = () => import("@e965/xlsx");

export type SpreadsheetLibrary = Awaited<ReturnType<typeof loadSpreadsheetLibrary>>;
export type Workbook = ReturnType<SpreadsheetLibrary["utils"]["book_new"]>;

async function workbookBytes(workbook: Workbook): Promise<Uint8Array> {
  const { write } = await loadSpreadsheetLibrary();
  return new Uint8Array(write(workbook, { type: "array", bookType: "xlsx" }) as ArrayBuffer);
}

/**
 * Proposes the file in the program's folder and writes the workbook where the
 * user chose; false when the user cancelled the dialog.
 */
export async function saveWorkbook(title: string, fileName: string, build: () => Promise<Workbook>): Promise<boolean> {
  const folder = await getExeDir();
  const path = await saveDialog({
    title,
    defaultPath: joinPath(folder, fileName),
    filters: [{ name: "Excel", extensions: ["xlsx"] }],
  });
  if (path === null) return false;
  await writeFile(path, await workbookBytes(await build()));
  return true;
}
