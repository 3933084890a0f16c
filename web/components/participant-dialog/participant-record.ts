import { changedSinceRead, createParticipant, getParticipant, updateParticipant } from "@/api/commands";
import type { Participant } from "@/api/types";
import { participantFormData, type ParticipantFormValues } from "./participant-form-schema";

/** The record an edit starts from: read anew, or as given when the read fails (a following save reports what went wrong). */
export async function freshRecord(given: Participant): Promise<Participant> {
  try {
    return await getParticipant(given.id);
  } catch {
    return given;
  }
}

/**
 * Whom a save stores: a new participant of the tournament, or the one edited, named
 * with the `updated_at` the form shows, so that the save is refused when the
 * participant was changed elsewhere meanwhile (the score grid, another window)
 * instead of storing back what the form read.
 */
export type StoreTarget = { tournamentId: string } | { id: string; updatedAt: string };

export type StoreOutcome = { kind: "created" } | { kind: "updated" } | { kind: "changedElsewhere"; stored: Participant };

/** Stores the form's values; a refused edit answers with the record as it is stored now. */
export async function storeParticipant(target: StoreTarget, values: ParticipantFormValues): Promise<StoreOutcome> {
  if ("tournamentId" in target) {
    await createParticipant(target.tournamentId, participantFormData(values));
    return { kind: "created" };
  }
  try {
    await updateParticipant(target.id, participantFormData(values), target.updatedAt);
  } catch (error) {
    if (!changedSinceRead(error)) throw error;
    return { kind: "changedElsewhere", stored: await getParticipant(target.id) };
  }
  return { kind: "updated" };
}
