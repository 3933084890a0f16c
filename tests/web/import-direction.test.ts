import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { expect, test } from "vitest";

// Each folder may import only from itself and the folders below it, so the
// interface reads top to bottom and no lower folder depends on a higher one.
const layers = ["api", "shell", "components", "pages", "frame"];
const webRoot = join(__dirname, "..", "..", "web");
const specifier = /(?:\bfrom\s*|\bimport\s*\(?\s*)"([^"]+)"/g;

const layerOf = (path: string) => layers.indexOf(relative(webRoot, path).split("/")[0]);

const targetOf = (file: string, source: string) => {
  if (source.startsWith("@/")) return join(webRoot, source.slice(2));
  if (source.startsWith(".")) return resolve(dirname(file), source);
  return null;
};

test("no file imports from a folder above its own", () => {
  const upward: string[] = [];
  for (const layer of layers) {
    const folder = join(webRoot, layer);
    for (const name of readdirSync(folder, { recursive: true, encoding: "utf8" })) {
      if (!/\.tsx?$/.test(name)) continue;
      const file = join(folder, name);
      for (const [, source] of readFileSync(file, "utf8").matchAll(specifier)) {
        const target = targetOf(file, source);
        if (target && layerOf(target) > layers.indexOf(layer)) upward.push(`${relative(webRoot, file)} -> ${source}`);
      }
    }
  }
  expect(upward).toEqual([]);
});
