import type { ParticipantDialogProps } from "@/components/participant-dialog/participant-dialog";

// Stands in for the participant dialog, which has its own tests, where only what a
// caller hands it matters: the participant's last name and the currency, and a save.
//   vi.mock("@/components/participant-dialog/participant-dialog", () => import("./participant-dialog-stub"));
export function ParticipantDialog({ open, participant, currency, onSuccess }: ParticipantDialogProps) {
  if (!open) return null;
  return (
    <div role="dialog">
      {participant?.last_name} {currency}
      <button onClick={onSuccess}>saved</button>
    </div>
  );
}
