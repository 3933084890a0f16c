// A machine kept busy on every core while a step runs: stress-ng with one
// CPU-bound worker per core, stopped when the step ends.
import { spawn } from "node:child_process";
import { availableParallelism } from "node:os";
import { setTimeout as sleep } from "node:timers/promises";

export const loadWorkers = availableParallelism();

export async function underCpuLoad(body) {
  const stress = spawn("stress-ng", ["--cpu", String(loadWorkers), "--quiet"], { stdio: "ignore" });
  const failed = new Promise((_, reject) => stress.on("error", reject));
  try {
    // The load is there once its workers run; a missing stress-ng fails the step.
    await Promise.race([sleep(2000), failed]);
    return await Promise.race([body(), failed]);
  } finally {
    const ended = new Promise((resolve) => stress.once("exit", resolve));
    if (stress.exitCode === null && stress.kill("SIGINT")) await ended;
  }
}
