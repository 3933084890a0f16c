// How the program's web process paints: on the processor where the machine has
// no GPU (as on a virtual machine or this virtual display), whose software GL has
// crashed the page, unless the user has chosen otherwise.
import assert from "node:assert/strict";
import { readdir, readFile } from "node:fs/promises";
import { test } from "node:test";
import { processesOf, startApp } from "./harness.mjs";

const variable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// The variable in the environment of the program's web process, null where it is not set.
async function webProcessChoice(app) {
  const [pid] = await processesOf(app.exe);
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, "utf8");
      const end = stat.lastIndexOf(")");
      if (stat.slice(stat.indexOf("(") + 1, end) !== "WebKitWebProces" || Number(stat.slice(end + 2).split(" ")[1]) !== pid) continue;
      const environment = (await readFile(`/proc/${entry}/environ`, "utf8")).split("\0");
      return environment.find((line) => line.startsWith(`${variable}=`))?.slice(variable.length + 1) ?? null;
    } catch {
      // gone meanwhile
    }
  }
  throw new Error("the program has no web process");
}

const hasGpu = async () => (await readdir("/dev/dri").catch(() => [])).some((name) => name.startsWith("renderD"));

for (const { told, paints } of [
  { told: undefined, paints: "1" },
  { told: "0", paints: "0" },
]) {
  test(`with ${variable} ${told ?? "unset"}, the web process is given ${paints}`, async (t) => {
    if (told === undefined && (await hasGpu())) return t.skip("this machine has a GPU, whose GL WebKit paints with");
    const app = await startApp({ env: async () => ({ [variable]: told }) });
    try {
      assert.equal(await webProcessChoice(app), paints);
    } finally {
      await app.quit();
    }
  });
}
