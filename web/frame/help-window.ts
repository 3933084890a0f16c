import { createWebviewWindow, focusWindow, getAllWindows } from "@/api/platform";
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
    const windows = await getAllWindows();
    if (windows.includes(HELP_LABEL)) {
      await focusWindow(HELP_LABEL);
      return;
    }
    // A failed creation is not reported: the user can simply click again.
    await createWebviewWindow(HELP_LABEL, {
      url,
      title: helpTitles[language],
      width: 920,
      height: 750,
      center: true,
      resizable: true,
    }).catch(() => undefined);
  } catch {
    window.open(url, "_blank");
  }
}
