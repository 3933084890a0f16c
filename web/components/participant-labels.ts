import type { Participant } from "@/api/types";

/** How every list names a participant: last name first, as the results are sorted. */
export function participantDisplayName(participant: Pick<Participant, "first_name" | "last_name">): string {
  return `${participant.last_name}, ${participant.first_name}`;
}

// The genders offered for choice, in the order offered; a stored value outside them has no label.
export const genderLabelKeys: Record<string, string> = {
  male: "participant.genderMale",
  female: "participant.genderFemale",
  diverse: "participant.genderDiverse",
};
