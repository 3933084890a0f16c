import { fileURLToPath, URL } from "node:url";
import react from "@vitejs/plugin-react";
import { defineConfig, type Plugin } from "vitest/config";
import { pdfFontFiles } from "./pdf-font-files.ts";

const webRoot = fileURLToPath(new URL(".", import.meta.url));
const repoRoot = fileURLToPath(new URL("..", import.meta.url));
const testsDir = fileURLToPath(new URL("../tests/web", import.meta.url));

const isPackageName = (source: string) => /^(@[\w.-]+\/)?[\w.-]/.test(source) && !source.startsWith("@/");

// The tests live beside the web project, where no node_modules folder is found
// by walking up; their package imports are resolved as if made from the project.
function resolvePackagesFromWebProject(): Plugin {
  return {
    name: "resolve-packages-from-web-project",
    enforce: "pre",
    resolveId(source, importer, options) {
      if (!importer || !importer.startsWith(testsDir) || !isPackageName(source)) return null;
      return this.resolve(source, `${webRoot}vitest.config.ts`, { ...options, skipSelf: true });
    },
  };
}

export default defineConfig({
  plugins: [resolvePackagesFromWebProject(), react(), pdfFontFiles("files")],
  root: webRoot,
  resolve: {
    alias: { "@": webRoot },
  },
  server: { fs: { allow: [repoRoot] } },
  test: {
    dir: testsDir,
    include: ["**/*.test.{ts,tsx}"],
    environment: "jsdom",
    setupFiles: [`${testsDir}/setup.ts`],
    // Only the limits for a test that never ends: on a machine loaded many times
    // over its cores a first render of thousands of rows takes tens of seconds.
    testTimeout: 600_000,
    hookTimeout: 600_000,
  },
});
