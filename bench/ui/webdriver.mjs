// The WebDriver client the end-to-end tests install, for the benchmark's own
// sessions; resolved from their package so the benchmark needs no npm project.
import { createRequire } from "node:module";

const e2e = createRequire(new URL("../../tests/e2e/package.json", import.meta.url));
const selenium = e2e("selenium-webdriver");
const { DriverService } = e2e("selenium-webdriver/remote/index.js");
const { Executor, HttpClient } = e2e("selenium-webdriver/http/index.js");

export const { By, Capabilities, Key, WebDriver } = selenium;
export { DriverService, Executor, HttpClient };
