import { fileURLToPath, URL } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";
import { pdfFontFiles } from "./pdf-font-files.ts";

export default defineConfig({
  plugins: [react(), tailwindcss(), pdfFontFiles("assets")],
  worker: { plugins: () => [pdfFontFiles("assets")] },
  resolve: {
    alias: { "@": fileURLToPath(new URL(".", import.meta.url)) },
  },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The assets are embedded in the executable and served from memory, so a
    // large chunk costs no download. The pages, the charts, the spreadsheet
    // library and the import and PDF workers are chunks of their own, loaded on
    // first use; what is left is what the first screen needs (React DOM, the
    // router, the wizard's forms, translations), which would load at once in one
    // file or in several. The limit stays to tell when a library that belongs to
    // a page slips into the start.
    chunkSizeWarningLimit: 800,
  },
});
