import { Outlet } from "react-router";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { useUiStore } from "@/shell/stores/ui-store";
import { CompositorWarmUp } from "./compositor-warm-up";
import { Sidebar } from "./sidebar";
import { ToastArea } from "./toast-area";

export function AppLayout() {
  const collapsed = useUiStore((state) => state.sidebarCollapsed);
  return (
    <div className="min-h-screen bg-background">
      <Sidebar />
      <main
        className={mergeClassNames(
          "min-h-screen transition-[margin-left] duration-300 ease-[cubic-bezier(0.4,0,0.2,1)]",
          collapsed ? "ml-16" : "ml-64",
        )}
      >
        <Outlet />
      </main>
      <ToastArea />
      <CompositorWarmUp />
    </div>
  );
}
