import { Loader2 } from "lucide-react";

// Turned a quarter at a time twice a second rather than on every frame: where the
// window is put together without a graphics card, each step of a turning icon has
// the whole window composed again, which on a loaded machine took longer than the
// step itself, so the page drew a few frames a second while a PDF was made.
export function ExportSpinner() {
  return <Loader2 className="animate-[spin_2s_steps(4)_infinite]" />;
}
