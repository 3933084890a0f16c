// The faces the documents embed, in the order a character is looked for in them: see web/pdf-font-files.ts.
declare module "virtual:pdf-font-files" {
  interface CarriedFace {
    family: string;
    regular: string;
    bold: string;
  }
  export const carriedFaces: CarriedFace[];
}
declare module "virtual:carried-faces.css";
