import { Font } from "@react-pdf/renderer";

// The standard PDF faces: nothing is embedded, so the files stay small.
Font.register({
  family: "Helvetica",
  fonts: [
    { src: "Helvetica" },
    { src: "Helvetica-Bold", fontWeight: "bold" },
    { src: "Helvetica-Oblique", fontStyle: "italic" },
  ],
});

export const fontFamily = "Helvetica";
