import "@testing-library/jest-dom/vitest";
import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";
import "@/shell/i18n";

// jsdom lacks the layout observers that the positioned overlays rely on.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

// Nor does it scroll: the command list brings its highlighted entry into view.
// (The files that run without a document have no elements at all.)
if (typeof Element !== "undefined") Element.prototype.scrollIntoView ??= function () {};

// A wait for the page's state gives up only on a state that never comes, not on
// a machine that is slow to render it (the library's default is one second).
configure({ asyncUtilTimeout: 180_000 });

afterEach(() => cleanup());
