import { useEffect } from "react";
import { automaticCheck, automaticCheckDelayMs, dismiss, manualCheck, openDownloadAndClose } from "./update-actions";
import { useUpdateStore } from "./update-store";

/** Every view that uses the update check also starts one automatic check a few seconds after it shows. */
export function useUpdateCheck() {
  const updateAvailable = useUpdateStore((state) => state.updateAvailable);
  const checking = useUpdateStore((state) => state.checking);

  useEffect(() => {
    const timer = window.setTimeout(() => void automaticCheck(), automaticCheckDelayMs);
    return () => window.clearTimeout(timer);
  }, []);

  return { updateAvailable, checking, manualCheck, openDownloadAndClose, dismiss };
}
