import { useRoutes, type RouteObject } from "react-router";
import { ReportsPage } from "@/pages/reports/reports-page";
import { DashboardPage } from "@/pages/dashboard/dashboard-page";
import { ScoringPage } from "@/pages/scoring/scoring-page";
import { SettingsPage } from "@/pages/settings/settings-page";
import { ParticipantsPage } from "@/pages/participants/participants-page";
import { TournamentsPage } from "@/pages/tournaments/tournaments-page";
import { SetupWizard } from "@/pages/wizard/setup-wizard";
import { AppLayout } from "./app-layout";
import { ToastArea } from "./toast-area";

// A full page load, so the boot runs again with the wizard's tournament.
const reloadAtRoot = () => window.location.assign("/");

// No catch-all route: a path that no route names shows nothing.
const routeTable: RouteObject[] = [
  {
    element: <AppLayout />,
    children: [
      { path: "/", element: <DashboardPage /> },
      { path: "/tournaments", element: <TournamentsPage /> },
      { path: "/participants", element: <ParticipantsPage /> },
      { path: "/scoring", element: <ScoringPage /> },
      { path: "/reports", element: <ReportsPage /> },
      { path: "/settings", element: <SettingsPage /> },
    ],
  },
  {
    path: "/wizard",
    element: (
      <>
        <SetupWizard onComplete={reloadAtRoot} />
        <ToastArea />
      </>
    ),
  },
];

export function AppRoutes() {
  return useRoutes(routeTable);
}
