import { Toaster } from "sonner";
import { useUiStore } from "./stores/ui-store";

export function ToastArea() {
  const theme = useUiStore((state) => state.theme);
  return <Toaster position="bottom-right" richColors theme={theme} />;
}
