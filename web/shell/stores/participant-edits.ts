import { create } from "zustand";

// Counts the saves made in the participant dialog, so that a page showing the
// same participants beside the dialog (the score grid) loads them again instead
// of keeping, and later sending back, the numbers it had before.
export const useParticipantEdits = create<{ saves: number }>()(() => ({ saves: 0 }));

export const noteParticipantSaved = () => useParticipantEdits.setState((state) => ({ saves: state.saves + 1 }));
