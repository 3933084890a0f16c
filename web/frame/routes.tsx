import { lazy, Suspense, type ReactNode } from "react";
import { useRoutes, type RouteObject } from "react-router";
import { SetupWizard } from "@/pages/wizard/setup-wizard";
import { AppLayout } from "./app-layout";
import { ToastArea } from "./toast-area";

// Each page is its own chunk, loaded when its route first shows, so the start
// runs only the frame's script before the boot's first command.
const DashboardPage = lazy(() => import("@/pages/dashboard/dashboard-page").then((m) => ({ default: m.DashboardPage })));
const TournamentsPage = lazy(() =>
  import("@/pages/tournaments/tournaments-page").then((m) => ({ default: m.TournamentsPage })),
);
const ParticipantsPage = lazy(() =>
  import("@/pages/participants/participants-page").then((m) => ({ default: m.ParticipantsPage })),
);
const ScoringPage = lazy(() => import("@/pages/scoring/scoring-page").then((m) => ({ default: m.ScoringPage })));
const ReportsPage = lazy(() => import("@/pages/reports/reports-page").then((m) => ({ default: m.ReportsPage })));
const SettingsPage = lazy(() => import("@/pages/settings/settings-page").then((m) => ({ default: m.SettingsPage })));

const page = (element: ReactNode) => <Suspense fallback={null}>{element}</Suspense>;

// A full page load, so the boot runs again with the wizard's tournament.
const reloadAtRoot = () => window.location.assign("/");

// No catch-all route: a path that no route names shows nothing.
const routeTable: RouteObject[] = [
  {
    element: <AppLayout />,
    children: [
      { path: "/", element: page(<DashboardPage />) },
      { path: "/tournaments", element: page(<TournamentsPage />) },
      { path: "/participants", element: page(<ParticipantsPage />) },
      { path: "/scoring", element: page(<ScoringPage />) },
      { path: "/reports", element: page(<ReportsPage />) },
      { path: "/settings", element: page(<SettingsPage />) },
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
