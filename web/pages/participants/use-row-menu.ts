import { useCallback, useRef, useState } from "react";
import type { Participant } from "@/api/types";

/** The open menu: the participant and the button it was opened for, and where it hangs inside the box that holds the table. */
export interface RowMenu {
  participantId: string;
  button: HTMLButtonElement;
  top: number;
  left: number;
  width: number;
  height: number;
}

const menuAt = (participantId: string, button: HTMLButtonElement, box: DOMRect): RowMenu => {
  const inner = button.getBoundingClientRect();
  return {
    participantId,
    button,
    top: inner.top - box.top,
    left: inner.left - box.left,
    width: inner.width,
    height: inner.height,
  };
};

/** One menu serves every row: it hangs at the button of the row it was opened for. */
export function useRowMenu(participants: Participant[]) {
  const box = useRef<HTMLDivElement>(null);
  const [menu, setMenu] = useState<RowMenu | null>(null);
  const openMenu = useCallback(
    (participant: Participant, button: HTMLButtonElement) =>
      setMenu(menuAt(participant.id, button, box.current!.getBoundingClientRect())),
    [],
  );
  // The menu speaks of the participant as listed now: a reload while it is open
  // may have checked them in or out, or removed them.
  const menuParticipant = menu && participants.find((participant) => participant.id === menu.participantId);
  const closeMenu = () => setMenu(null);
  return { box, menu, menuParticipant, openMenu, closeMenu };
}
