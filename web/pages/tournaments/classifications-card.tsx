import { Clock, Globe, Target } from "lucide-react";
import { useTranslation } from "react-i18next";
import { ClassificationManager } from "@/components/classification/classification-manager";
import type { ClassificationType } from "@/components/classification/classification-kinds";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/components/ui/tabs";

const tabs: { type: ClassificationType; icon: typeof Globe; labelKey: string }[] = [
  { type: "countries", icon: Globe, labelKey: "tournament.countries" },
  { type: "bowClasses", icon: Target, labelKey: "tournament.bowClasses" },
  { type: "ageClasses", icon: Clock, labelKey: "tournament.ageClasses" },
];

export function ClassificationsCard({ tournamentId }: { tournamentId: string }) {
  const { t } = useTranslation();
  return (
    <Card>
      <CardHeader>
        <CardTitle>{t("tournament.classifications")}</CardTitle>
      </CardHeader>
      <CardContent>
        <Tabs defaultValue={tabs[0].type}>
          <TabsList>
            {tabs.map(({ type, icon: Icon, labelKey }) => (
              <TabsTrigger key={type} value={type} className="gap-1.5">
                <Icon className="size-4" />
                {t(labelKey)}
              </TabsTrigger>
            ))}
          </TabsList>
          {tabs.map(({ type }) => (
            <TabsContent key={type} value={type}>
              <ClassificationManager type={type} tournamentId={tournamentId} />
            </TabsContent>
          ))}
        </Tabs>
      </CardContent>
    </Card>
  );
}
