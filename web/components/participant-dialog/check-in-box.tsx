import { useTranslation } from "react-i18next";
import { Badge } from "@/components/ui/badge";
import { Label } from "@/components/ui/label";
import { Switch } from "@/components/ui/switch";
import { checkInInstant } from "./participant-form-schema";

export interface CheckInState {
  checkedIn: boolean;
  checkedInAt: string | null;
}

export interface CheckInBoxProps {
  state: CheckInState;
  busy: boolean;
  onChange: (checkedIn: boolean) => void;
}

export function CheckInBox({ state, busy, onChange }: CheckInBoxProps) {
  const { t } = useTranslation();
  return (
    <div className="flex items-center gap-3 rounded-md border px-3 py-2">
      <Switch id="checked_in" checked={state.checkedIn} disabled={busy} onCheckedChange={onChange} />
      <Label htmlFor="checked_in">{t("participant.checkIn")}</Label>
      {state.checkedIn && state.checkedInAt && (
        <Badge variant="secondary" className="text-xs">
          {checkInInstant(state.checkedInAt).toLocaleTimeString()}
        </Badge>
      )}
    </div>
  );
}
