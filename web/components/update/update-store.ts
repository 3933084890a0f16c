import { create } from "zustand";
import type { UpdateInfo } from "./update-feed";

export type UpdateState = {
  /** The newer release found last; the sidebar shows its card while it is set. */
  updateAvailable: UpdateInfo | null;
  /** Only a check the user asked for sets this. */
  checking: boolean;
};

export const useUpdateStore = create<UpdateState>()(() => ({
  updateAvailable: null,
  checking: false,
}));
