// Start-up failures, without a display: the database is prepared before any
// window, so its failures end the program with code 1 and one stderr line.
import assert from "node:assert/strict";
import { mkdir, rm, stat, writeFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { prepareFolder, runHeadless } from "./harness.mjs";

const cases = [
  {
    name: "a file that is not a database",
    seed: async (folder) => {
      await mkdir(path.join(folder, "data"));
      await writeFile(path.join(folder, "data", "3vavived.db"), "this is a shopping list, not a database\n".repeat(40));
    },
    code: 1,
    stderr: "Failed to open database: file is not a database\n",
  },
  {
    name: "a data folder that cannot be created",
    seed: async (folder) => writeFile(path.join(folder, "data"), "a file where the folder should be"),
    code: 1,
    stderr: /^Failed to open database: .+\n$/,
  },
  {
    name: "a valid database but no display",
    seed: undefined,
    code: 101,
    stderr: /display/,
    databaseCreated: true,
  },
];

for (const c of cases) {
  test(`start with ${c.name} ends with code ${c.code}`, async () => {
    const { folder, exe } = await prepareFolder(c.seed);
    try {
      const { code, stderr } = await runHeadless(exe);
      assert.equal(code, c.code);
      if (typeof c.stderr === "string") assert.equal(stderr, c.stderr);
      else assert.match(stderr, c.stderr);
      if (c.databaseCreated) assert.ok((await stat(path.join(folder, "data", "3vavived.db"))).size > 0);
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  });
}
