import { Loader2, RefreshCw } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { setSetting } from "@/api/commands";
import type { UpdateInfo } from "@/components/update/update-feed";
import { Button } from "@/components/ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";
import { Separator } from "@/components/ui/separator";
import { showFailure } from "@/shell/failures";
import { i18n } from "@/shell/i18n";
import { useUiStore } from "@/shell/stores/ui-store";
import { isTheme, themes } from "@/shell/theme";

// The languages' own names, the same in either interface language.
const languageNames = [
  { value: "de", label: "Deutsch" },
  { value: "en", label: "English" },
] as const;

const themeLabelKeys = { light: "settings.themeLight", dark: "settings.themeDark", system: "settings.themeSystem" } as const;

function SettingRow({ label, description, children }: { label: string; description: string; children: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-4">
      <div className="space-y-0.5">
        <p className="text-sm font-medium">{label}</p>
        <p className="text-xs text-muted-foreground">{description}</p>
      </div>
      {children}
    </div>
  );
}

type GeneralTabProps = {
  language: string;
  onLanguageShown: (language: string) => void;
  checking: boolean;
  manualCheck: () => Promise<UpdateInfo | null>;
};

export function GeneralTab({ language, onLanguageShown, checking, manualCheck }: GeneralTabProps) {
  const { t } = useTranslation();
  const theme = useUiStore((state) => state.theme);
  const setTheme = useUiStore((state) => state.setTheme);

  const chooseLanguage = async (value: string) => {
    onLanguageShown(value);
    await i18n.changeLanguage(value);
    try {
      await setSetting("language", value);
      // The rendered t still speaks the language just left.
      toast.success(i18n.t("common.success"));
    } catch (error) {
      showFailure(error);
    }
  };

  const chooseTheme = async (value: string) => {
    if (!isTheme(value)) return;
    setTheme(value);
    try {
      await setSetting("theme", value);
    } catch (error) {
      showFailure(error);
    }
  };

  const lookForUpdates = async () => {
    const release = await manualCheck();
    if (release) toast.success(t("settings.updateFound", { version: release.version }));
    else toast.info(t("settings.noUpdateAvailable"));
  };

  return (
    <Card>
      <CardHeader>
        <CardTitle>{t("settings.general")}</CardTitle>
      </CardHeader>
      <CardContent className="space-y-4">
        <SettingRow label={t("settings.language")} description={t("settings.languageDescription")}>
          <Select value={language} onValueChange={(value) => void chooseLanguage(value)}>
            <SelectTrigger className="w-40" aria-label={t("settings.language")}>
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {languageNames.map(({ value, label }) => (
                <SelectItem key={value} value={value}>
                  {label}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </SettingRow>
        <Separator />
        <SettingRow label={t("settings.theme")} description={t("settings.themeDescription")}>
          <Select value={theme} onValueChange={(value) => void chooseTheme(value)}>
            <SelectTrigger className="w-40" aria-label={t("settings.theme")}>
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {themes.map((value) => (
                <SelectItem key={value} value={value}>
                  {t(themeLabelKeys[value])}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </SettingRow>
        <Separator />
        <SettingRow label={t("settings.updates")} description={t("settings.updatesDescription")}>
          <Button variant="outline" disabled={checking} onClick={() => void lookForUpdates()}>
            {checking ? <Loader2 className="animate-spin" /> : <RefreshCw />}
            {t("settings.checkForUpdates")}
          </Button>
        </SettingRow>
      </CardContent>
    </Card>
  );
}
