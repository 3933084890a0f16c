import { Loader2 } from "lucide-react";

// Turned in twelve steps a second rather than on every frame: where the window is
// put together without a graphics card, each frame of a turning icon redraws the
// whole window, which took more than a processor core for as long as a PDF is made.
export function ExportSpinner() {
  return <Loader2 className="animate-[spin_1s_steps(12)_infinite]" />;
}
