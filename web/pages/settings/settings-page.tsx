import { Database, Globe, Info } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useUpdateCheck } from "@/components/update/use-update-check";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/components/ui/tabs";
import { PageHeader } from "@/components/page-header";
import { AboutTab } from "./about-tab";
import { BackupTab } from "./backup-tab";
import { GeneralTab } from "./general-tab";
import { useSettingsPageState } from "./use-settings-page-state";

export function SettingsPage() {
  const { t } = useTranslation();
  const { language, setLanguage, version } = useSettingsPageState();
  const { checking, manualCheck } = useUpdateCheck();

  return (
    <div>
      <PageHeader title={t("settings.title")} />
      <div className="p-6">
        <Tabs defaultValue="general" className="max-w-3xl">
          <TabsList>
            <TabsTrigger value="general" className="gap-2">
              <Globe className="size-4" />
              {t("settings.general")}
            </TabsTrigger>
            <TabsTrigger value="backup" className="gap-2">
              <Database className="size-4" />
              {t("settings.backup")}
            </TabsTrigger>
            <TabsTrigger value="about" className="gap-2">
              <Info className="size-4" />
              {t("settings.about")}
            </TabsTrigger>
          </TabsList>
          <TabsContent value="general">
            <GeneralTab language={language} onLanguageShown={setLanguage} checking={checking} manualCheck={manualCheck} />
          </TabsContent>
          <TabsContent value="backup">
            <BackupTab />
          </TabsContent>
          <TabsContent value="about">
            <AboutTab version={version} />
          </TabsContent>
        </Tabs>
      </div>
    </div>
  );
}
