import type { Participant } from "@/api/types";
import { participantDisplayName } from "@/components/participant-labels";

/** The two lines that name a participant in short lists: name, then club and country. */
export function ParticipantLines({ participant }: { participant: Participant }) {
  const origin = participant.country_abbreviation
    ? `${participant.club} - ${participant.country_abbreviation}`
    : participant.club;
  return (
    <div className="min-w-0 flex-1">
      <p className="truncate font-medium">{participantDisplayName(participant)}</p>
      <p className="truncate text-xs text-muted-foreground">{origin}</p>
    </div>
  );
}

/** The stored total, shown only once a participant has scored. */
export function ParticipantScore({ participant }: { participant: Participant }) {
  if (participant.score_total <= 0) return null;
  return <span className="font-mono text-xs text-muted-foreground">{participant.score_total}</span>;
}
