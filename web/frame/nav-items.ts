import { BarChart3, LayoutDashboard, Settings, Target, Trophy, Users, type LucideIcon } from "lucide-react";

export type NavItem = { path: string; icon: LucideIcon; labelKey: string };

export const navItems: NavItem[] = [
  { path: "/", icon: LayoutDashboard, labelKey: "nav.dashboard" },
  { path: "/tournaments", icon: Trophy, labelKey: "nav.tournaments" },
  { path: "/participants", icon: Users, labelKey: "nav.participants" },
  { path: "/scoring", icon: Target, labelKey: "nav.scoring" },
  { path: "/reports", icon: BarChart3, labelKey: "nav.reports" },
  { path: "/settings", icon: Settings, labelKey: "nav.settings" },
];

/** The dashboard owns only "/" itself; every other entry also owns the paths below it. */
export function isNavItemActive(itemPath: string, currentPath: string): boolean {
  return itemPath === "/" ? currentPath === "/" : currentPath.startsWith(itemPath);
}
