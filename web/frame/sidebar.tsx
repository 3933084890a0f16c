import { ChevronLeft, ChevronRight, Heart, HelpCircle, type LucideIcon } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { useLocation, useNavigate } from "react-router";
import { getAppVersion, links, openUrl } from "@/api/platform";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from "@/components/ui/tooltip";
import { UpdateCard } from "@/components/update/update-card";
import { useTournamentStore } from "@/shell/stores/tournament-store";
import { useUiStore } from "@/shell/stores/ui-store";
import { openHelpWindow } from "./help-window";
import { isNavItemActive, navItems } from "./nav-items";

async function openDonationPage(): Promise<void> {
  const address = links.donationPage;
  try {
    await openUrl(address);
  } catch {
    window.open(address, "_blank");
  }
}

function useAppVersion(): string {
  const [version, setVersion] = useState("");
  useEffect(() => {
    getAppVersion().then(setVersion, () => undefined);
  }, []);
  return version;
}

type SidebarButtonProps = {
  icon: LucideIcon;
  label: string;
  collapsed: boolean;
  active?: boolean;
  onClick: () => void;
};

function SidebarButton({ icon: Icon, label, collapsed, active = false, onClick }: SidebarButtonProps) {
  return (
    <button
      type="button"
      onClick={onClick}
      aria-current={active ? "page" : undefined}
      title={collapsed ? label : undefined}
      className={mergeClassNames(
        "flex w-full items-center gap-3 rounded-md px-3 py-2 text-sm font-medium transition-colors",
        collapsed && "justify-center px-0",
        active
          ? "bg-sidebar-accent text-sidebar-accent-foreground"
          : "text-sidebar-foreground/70 hover:bg-sidebar-accent/50 hover:text-sidebar-accent-foreground",
      )}
    >
      <Icon className="size-5 shrink-0" />
      {!collapsed && <span className="truncate">{label}</span>}
    </button>
  );
}

export function Sidebar() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const collapsed = useUiStore((state) => state.sidebarCollapsed);
  const toggleSidebar = useUiStore((state) => state.toggleSidebar);
  const activeTournament = useTournamentStore((state) => state.activeTournament);
  const version = useAppVersion();

  return (
    <aside
      className={mergeClassNames(
        "fixed inset-y-0 left-0 z-40 flex h-screen flex-col border-r border-sidebar-border bg-sidebar text-sidebar-foreground transition-[width] duration-300 ease-[cubic-bezier(0.4,0,0.2,1)]",
        collapsed ? "w-16" : "w-64",
      )}
    >
      <div className="flex h-16 shrink-0 items-center gap-3 overflow-hidden border-b border-sidebar-border px-4">
        <img src="/icon.png" alt="Velmora" className="size-8 shrink-0 rounded-md" />
        {!collapsed && (
          <div className="min-w-0">
            <p className="truncate text-sm font-bold">Velmora</p>
            <p className="text-xs text-sidebar-foreground/60">{version && `v${version}`}</p>
          </div>
        )}
      </div>

      {activeTournament && !collapsed && (
        <div className="shrink-0 border-b border-sidebar-border px-4 py-3">
          <p className="text-xs text-sidebar-foreground/60">{t("dashboard.activeTournament")}</p>
          <p className="truncate text-sm font-medium" title={activeTournament.name}>
            {activeTournament.name}
          </p>
        </div>
      )}

      <nav className="flex-1 space-y-1 overflow-y-auto p-2">
        {navItems.map((item) => (
          <SidebarButton
            key={item.path}
            icon={item.icon}
            label={t(item.labelKey)}
            collapsed={collapsed}
            active={isNavItemActive(item.path, pathname)}
            onClick={() => navigate(item.path)}
          />
        ))}
        <SidebarButton icon={HelpCircle} label={t("nav.help")} collapsed={collapsed} onClick={() => void openHelpWindow()} />
      </nav>

      <UpdateCard collapsed={collapsed} />

      <div className="shrink-0 space-y-1 border-t border-sidebar-border p-2">
        <TooltipProvider delayDuration={300}>
          <Tooltip>
            <TooltipTrigger asChild>
              <button
                type="button"
                // Collapsed, the heart stands alone; the tooltip is no name for a screen reader.
                aria-label={collapsed ? t("sidebar.supportApp") : undefined}
                onClick={() => void openDonationPage()}
                className={mergeClassNames(
                  "flex w-full items-center gap-2 rounded-md px-3 py-2 text-sidebar-foreground/70 transition-colors hover:bg-sidebar-accent/50 hover:text-sidebar-accent-foreground",
                  collapsed && "justify-center px-0",
                )}
              >
                <Heart className="size-4 shrink-0" />
                {!collapsed && <span className="text-xs">{t("sidebar.donate")}</span>}
              </button>
            </TooltipTrigger>
            <TooltipContent side="right">{t("sidebar.supportApp")}</TooltipContent>
          </Tooltip>
        </TooltipProvider>
        <button
          type="button"
          onClick={toggleSidebar}
          aria-label={t(collapsed ? "sidebar.expand" : "sidebar.collapse")}
          data-testid="sidebar-toggle"
          className="flex w-full items-center justify-center rounded-md py-2 text-sidebar-foreground/70 transition-colors hover:bg-sidebar-accent/50 hover:text-sidebar-accent-foreground"
        >
          {collapsed ? <ChevronRight className="size-4" /> : <ChevronLeft className="size-4" />}
        </button>
      </div>
    </aside>
  );
}
