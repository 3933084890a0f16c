import { Toaster } from "sonner";

export function ToastArea() {
  return <Toaster position="bottom-right" richColors />;
}
