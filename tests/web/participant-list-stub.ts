import { getParticipants } from "@/api/commands";
import { searchEntry } from "@/shell/participant-list/search-entries";

// Stands in for the list's worker, which does not run here: the list is read
// on the test's own thread, in one call.
//   vi.mock("@/shell/participant-list/read-participant-list", () => import("./participant-list-stub"));
export const readParticipantList = getParticipants;

export const readSearchEntries = async (tournamentId: string) => (await getParticipants(tournamentId)).map(searchEntry);
