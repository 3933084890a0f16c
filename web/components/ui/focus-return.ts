// Where the focus goes back to when a dialog closes. The program opens its
// dialogs from state (a row's menu, a button, a search result), not through a
// trigger of the dialog primitive, so the primitive itself knows nowhere to
// return to and would leave the focus on the page's body.
//
// What opened a dialog is the control that had the focus, or was pressed, last
// outside the short-lived layers (menus, lists, popovers): by the time the
// dialog mounts, a menu whose entry opened it is already gone, and WebKit does
// not focus a button that the mouse clicks.

const shortLived = "[data-radix-popper-content-wrapper], [role=menu], [role=listbox]";
const control = "button, a[href], input, select, textarea, [tabindex]";

let lastControl: HTMLElement | null = null;

const steady = (target: EventTarget | null): target is HTMLElement =>
  target instanceof HTMLElement && target !== document.body && target.closest(shortLived) === null;

if (typeof document !== "undefined") {
  document.addEventListener("focusin", (event) => {
    if (steady(event.target)) lastControl = event.target;
  }, true);
  // A press on something that is no control (a table row, a text) opened nothing that can take the focus back.
  document.addEventListener("pointerdown", (event) => {
    if (!(event.target instanceof Element) || event.target.closest(shortLived) !== null) return;
    const pressed = event.target.closest(control);
    lastControl = pressed instanceof HTMLElement ? pressed : null;
  }, true);
}

/** The control that opened the layer mounting now, or null when none is known. */
export function openerOfNewLayer(): HTMLElement | null {
  const active = document.activeElement;
  if (steady(active)) return active;
  return lastControl?.isConnected ? lastControl : null;
}

// How long a person takes to see that a dialog has gone: a key pressed again
// before then (Enter twice on a dialog's last field, the second landing after
// the save closed it) was meant for the dialog.
const seeingMilliseconds = 500;

// The activation keys, which would press the control the focus went back to.
const activationKeys: ReadonlySet<string> = new Set(["Enter", " "]);

/**
 * Gives the focus back to `opener` after a dialog closed. When `closingKey`, the
 * key last pressed in the dialog, is one that presses a control, that key on the
 * opener does nothing for a moment, so a second press does not open the dialog
 * again; the pointer, or any other key, ends the hold at once.
 */
export function returnFocusTo(opener: HTMLElement, closingKey: string | null) {
  opener.focus();
  if (closingKey === null || !activationKeys.has(closingKey)) return;
  const closedAt = performance.now();
  const end = () => {
    document.removeEventListener("keydown", hold, true);
    document.removeEventListener("pointerdown", end, true);
  };
  function hold(event: KeyboardEvent) {
    if (event.key !== closingKey || event.target !== opener || performance.now() - closedAt > seeingMilliseconds) {
      end();
      return;
    }
    // Kept from the page's own handlers and from the press that follows the key.
    event.preventDefault();
    event.stopPropagation();
  }
  document.addEventListener("keydown", hold, true);
  document.addEventListener("pointerdown", end, true);
}
