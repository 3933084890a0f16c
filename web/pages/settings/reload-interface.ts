/** Starts the whole interface over, so the boot runs again on what the program now holds. */
export const reloadInterface = () => window.location.reload();
