import { Toaster } from "sonner";
import { useUiStore } from "@/shell/stores/ui-store";

// The toasts' own font list names a dozen families that a system mostly lacks; the
// engine looks up each of them when the first toast shows, which held the window for
// tens of milliseconds. The interface's font is already found.
const toastFont = { fontFamily: "var(--font-sans)" };

export function ToastArea() {
  const theme = useUiStore((state) => state.theme);
  return <Toaster position="bottom-right" richColors theme={theme} style={toastFont} />;
}
