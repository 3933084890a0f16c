import { useTranslation } from "react-i18next";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { Separator } from "@/components/ui/separator";

export function AboutTab({ version }: { version: string }) {
  const { t } = useTranslation();
  return (
    <Card>
      <CardHeader>
        <CardTitle>{t("settings.about")}</CardTitle>
      </CardHeader>
      <CardContent className="space-y-3">
        <h3 className="text-2xl font-bold">Velmora</h3>
        <p className="text-sm">
          {t("settings.version")}: <span data-testid="app-version">{version}</span>
        </p>
        <p className="text-sm text-muted-foreground">{t("settings.aboutDescription")}</p>
        <Separator />
        <p className="text-sm text-muted-foreground">{t("settings.techStack")}</p>
        <p className="text-sm text-muted-foreground">{t("settings.database")}</p>
      </CardContent>
    </Card>
  );
}
