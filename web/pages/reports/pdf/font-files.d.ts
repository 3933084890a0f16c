// Where the faces of the embedded font are: see web/pdf-font-files.ts.
declare module "virtual:pdf-font-files" {
  export const regular: string;
  export const bold: string;
}
