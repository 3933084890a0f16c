import type { Participant } from "@/api/types";

const MAX_RESULTS = 10;

const searchedFields = ["first_name", "last_name", "club", "group_name", "email", "phone"] as const;

/** The first ten participants, in list order, with the query (untrimmed, any case) in one of the searched fields. */
export function matchParticipants(participants: readonly Participant[], query: string): Participant[] {
  if (query === "") return [];
  const wanted = query.toLowerCase();
  return participants
    .filter((participant) => searchedFields.some((field) => (participant[field] ?? "").toLowerCase().includes(wanted)))
    .slice(0, MAX_RESULTS);
}
