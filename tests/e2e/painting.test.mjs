// How the program's web process paints: on the processor where the machine has
// no GPU (as on a virtual machine or this virtual display), whose software GL has
// crashed the page, unless the user has chosen otherwise.
import assert from "node:assert/strict";
import { readdir, readFile } from "node:fs/promises";
import { test } from "node:test";
import { processesOf, startApp } from "./harness.mjs";

const variable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// The program's web process, by its process id.
async function webProcessOf(app) {
  const [pid] = await processesOf(app.exe);
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = await readFile(`/proc/${entry}/stat`, "utf8");
      const end = stat.lastIndexOf(")");
      if (stat.slice(stat.indexOf("(") + 1, end) === "WebKitWebProces" && Number(stat.slice(end + 2).split(" ")[1]) === pid) return entry;
    } catch {
      // gone meanwhile
    }
  }
  throw new Error("the program has no web process");
}

// The variable in the environment of the program's web process, null where it is not set.
async function webProcessChoice(app) {
  const environment = (await readFile(`/proc/${await webProcessOf(app)}/environ`, "utf8")).split("\0");
  return environment.find((line) => line.startsWith(`${variable}=`))?.slice(variable.length + 1) ?? null;
}

// The names of the web process's threads.
async function webProcessThreads(app) {
  const process = await webProcessOf(app);
  const threads = await readdir(`/proc/${process}/task`);
  return Promise.all(threads.map(async (thread) => (await readFile(`/proc/${process}/task/${thread}/comm`, "utf8").catch(() => "")).trim()));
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

// Mesa's software rasteriser runs threads named llvmpipe-N for whoever draws with it.
test("without a GPU, the window is drawn without GL: the web process runs no software rasteriser", async (t) => {
  if (await hasGpu()) return t.skip("this machine has a GPU, whose GL WebKit composites with");
  const app = await startApp();
  try {
    await app.driver.executeScript("document.body.style.outline = '1px solid transparent'");
    assert.deepEqual((await webProcessThreads(app)).filter((name) => name.startsWith("llvmpipe")), []);
  } finally {
    await app.quit();
  }
});
