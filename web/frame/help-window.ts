import { currentLanguage } from "@/shell/i18n";

const HELP_LABEL = "help";

const helpTitles = {
  de: "Anleitung – Velmora",
  en: "User Guide – Velmora",
} as const;

/** Shows the user guide in its own window, bringing an open one to the front instead of opening another. */
export async function openHelpWindow(): Promise<void> {
  const language = currentLanguage();
  const url = `/help/index.html?lang=${language}`;
  try {
    // Loaded on first use so the window service stays out of the start-up.
    const platform = await import("@/api/platform");
    const windows = await platform.getAllWindows();
    if (windows.includes(HELP_LABEL)) {
      await platform.focusWindow(HELP_LABEL);
      return;
    }
    // A failed creation is not reported: the user can simply click again.
    await platform
      .createWebviewWindow(HELP_LABEL, {
        url,
        title: helpTitles[language],
        width: 920,
        height: 750,
        center: true,
        resizable: true,
      })
      .catch(() => undefined);
  } catch {
    window.open(url, "_blank");
  }
}
