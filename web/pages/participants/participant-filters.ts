import type { Participant } from "@/api/types";

export const participantFilterKeys = [
  "all",
  "active",
  "inactive",
  "guests",
  "licensed",
  "paid",
  "unpaid",
  "checkedIn",
] as const;

export type ParticipantFilterKey = (typeof participantFilterKeys)[number];

export const participantFilterRules: Record<ParticipantFilterKey, (participant: Participant) => boolean> = {
  all: () => true,
  active: (participant) => participant.is_active,
  inactive: (participant) => !participant.is_active,
  guests: (participant) => participant.is_guest,
  licensed: (participant) => participant.has_license,
  paid: (participant) => participant.is_paid,
  unpaid: (participant) => !participant.is_paid,
  checkedIn: (participant) => participant.checked_in,
};

/** Counts over every loaded participant, whichever filter is chosen. */
export function filterCounts(participants: Participant[]): Record<ParticipantFilterKey, number> {
  const counts = Object.fromEntries(participantFilterKeys.map((key) => [key, 0])) as Record<ParticipantFilterKey, number>;
  for (const participant of participants) {
    for (const key of participantFilterKeys) if (participantFilterRules[key](participant)) counts[key] += 1;
  }
  return counts;
}
