import { ChartColumn, Target, Trophy, UserPlus, type LucideIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import { Button } from "@/components/ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";

const quickActions: readonly { icon: LucideIcon; captionKey: string; path: string }[] = [
  { icon: UserPlus, captionKey: "participant.add", path: "/participants" },
  { icon: Target, captionKey: "scoring.title", path: "/scoring" },
  { icon: ChartColumn, captionKey: "report.title", path: "/reports" },
  { icon: Trophy, captionKey: "tournament.edit", path: "/tournaments" },
];

export function QuickActionsCard() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  return (
    <Card>
      <CardHeader>
        <CardTitle>{t("dashboard.quickActions")}</CardTitle>
      </CardHeader>
      <CardContent className="grid grid-cols-2 gap-3">
        {quickActions.map(({ icon: Icon, captionKey, path }) => (
          <Button
            key={path}
            variant="outline"
            className="h-auto flex-col gap-2 whitespace-normal py-4 [&_svg]:size-5"
            onClick={() => navigate(path)}
          >
            <Icon />
            <span className="text-xs">{t(captionKey)}</span>
          </Button>
        ))}
      </CardContent>
    </Card>
  );
}
