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
    // With large text or a narrow main area the search and the toggle go to a line of their own, so the title stays whole.
    <header className="sticky top-0 z-30 flex min-h-16 flex-wrap items-center justify-between gap-x-4 gap-y-2 border-b bg-background/95 px-6 py-3 backdrop-blur supports-[backdrop-filter]:bg-background/60">
      <h1 className="min-w-0 wrap-break-word text-xl font-semibold">{title}</h1>
      <div className="ml-auto flex min-w-0 max-w-full items-center gap-2">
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
