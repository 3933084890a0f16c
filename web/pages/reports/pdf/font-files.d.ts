// Where the weights of each embedded face are: see web/pdf-font-files.ts.
declare module "virtual:pdf-font-files" {
  interface FaceFiles {
    regular: string;
    bold: string;
  }
  export const liberation: FaceFiles;
  export const dejavu: FaceFiles;
  export const cjk: FaceFiles;
}
