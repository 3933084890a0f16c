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
