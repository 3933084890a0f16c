import { useEffect, useState } from "react";
import { getAllSettings } from "@/api/commands";
import { getAppVersion } from "@/api/platform";
import { useUiStore } from "@/shell/stores/ui-store";
import { isTheme } from "@/shell/theme";

/**
 * Loads the stored settings and the program's version on every visit. The stored
 * language only preselects the choice; the interface keeps the language it shows.
 */
export function useSettingsPageState() {
  const [language, setLanguage] = useState("de");
  const [version, setVersion] = useState("...");

  useEffect(() => {
    let shown = true;
    getAllSettings().then(
      (settings) => {
        if (!shown) return;
        if (settings.language) setLanguage(settings.language);
        if (isTheme(settings.theme)) useUiStore.getState().setTheme(settings.theme);
      },
      (error) => console.error("Failed to load settings:", error),
    );
    getAppVersion().then(
      (text) => shown && setVersion(text),
      () => shown && setVersion("?"),
    );
    return () => {
      shown = false;
    };
  }, []);

  return { language, setLanguage, version };
}
