import { changedSinceRead, createParticipant, getParticipant, updateParticipant } from "@/api/commands";
import type { Participant, ParticipantFormData } from "@/api/types";
import { participantFormData, participantFormValues, type ParticipantFormValues } from "./participant-form-schema";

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
 * with the form as it was read, so that a field the form leaves as read keeps what
 * was stored elsewhere meanwhile (the score grid, another window), and the save is
 * refused where a field it changes was changed there too.
 */
export type StoreTarget = { tournamentId: string } | { id: string; read: ParticipantFormData };

export type StoreOutcome = { kind: "created" } | { kind: "updated" } | { kind: "changedElsewhere"; stored: Participant };

/** The form as read from a stored record, as a save names it. */
export const formAsRead = (record: Participant) => participantFormData(participantFormValues(record));

/** Stores the form's values; a refused edit answers with the record as it is stored now. */
export async function storeParticipant(target: StoreTarget, values: ParticipantFormValues): Promise<StoreOutcome> {
  if ("tournamentId" in target) {
    await createParticipant(target.tournamentId, participantFormData(values));
    return { kind: "created" };
  }
  try {
    await updateParticipant(target.id, participantFormData(values), target.read);
  } catch (error) {
    if (!changedSinceRead(error)) throw error;
    return { kind: "changedElsewhere", stored: await getParticipant(target.id) };
  }
  return { kind: "updated" };
}
