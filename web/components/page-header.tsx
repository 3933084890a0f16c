import { Monitor, Moon, Sun, type LucideIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import { ParticipantSearch } from "@/components/participant-search/participant-search";
import { Button } from "@/components/ui/button";
import { useUiStore } from "@/shell/stores/ui-store";
import type { Theme } from "@/shell/theme";

const themeToggle: Record<Theme, { next: Theme; icon: LucideIcon }> = {
  light: { next: "dark", icon: Moon },
  dark: { next: "system", icon: Sun },
  system: { next: "light", icon: Monitor },
};

export function PageHeader({ title }: { title: string }) {
  const { t } = useTranslation();
  const theme = useUiStore((state) => state.theme);
  const setTheme = useUiStore((state) => state.setTheme);
  const { next, icon: ThemeIcon } = themeToggle[theme];
  return (
    <header className="sticky top-0 z-30 flex h-16 items-center justify-between gap-4 border-b bg-background/95 px-6 backdrop-blur supports-[backdrop-filter]:bg-background/60">
      <h1 className="truncate text-xl font-semibold">{title}</h1>
      <div className="flex items-center gap-2">
        <ParticipantSearch />
        <Button
          type="button"
          variant="outline"
          size="icon"
          aria-label={t("settings.theme")}
          data-testid="theme-toggle"
          onClick={() => setTheme(next)}
        >
          <ThemeIcon />
        </Button>
      </div>
    </header>
  );
}
