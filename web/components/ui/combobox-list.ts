export type ComboboxOption = { value: string; label: string };

// The list's entries by the names the command list knows them by: an option's
// value is quoted, so no value, however it begins or ends, is taken for
// another or for the none and create entries.
export const noneEntry = "none";
export const createEntry = "create";
export const optionEntry = (value: string) => `option ${JSON.stringify(value)}`;

/** Options whose label contains the search text, ignoring case; blanks are part of the text. */
function filterOptions(options: ComboboxOption[], search: string): ComboboxOption[] {
  if (search === "") return options;
  const needle = search.toLowerCase();
  return options.filter((option) => option.label.toLowerCase().includes(needle));
}

/**
 * The option whose label is the search text, ignoring case; one spelt exactly as
 * typed goes first. "SV Tal" names "SV Tal" even while "SV Talheim" passes the filter too.
 */
function exactOption(options: ComboboxOption[], search: string): ComboboxOption | undefined {
  if (search === "") return undefined;
  const needle = search.toLowerCase();
  return options.find((option) => option.label === search) ?? options.find((option) => option.label.toLowerCase() === needle);
}

/**
 * What the list shows for a search text, and the entry Enter takes until the
 * arrow keys move elsewhere: the option the text names, else the only one
 * left, else the create entry; with none of them, nothing.
 */
export function comboboxList(options: ComboboxOption[], search: string, canCreate: boolean) {
  const filtered = filterOptions(options, search);
  const named = exactOption(options, search);
  const exact = search === "" || named !== undefined;
  const trimmed = search.trim();
  const showCreate = !exact && trimmed !== "" && canCreate;
  const showEmpty = filtered.length === 0 && (exact || !canCreate);
  const taken = named ?? (filtered.length === 1 ? filtered[0] : undefined);
  const enterEntry = taken ? optionEntry(taken.value) : showCreate ? createEntry : "";
  const entries = [noneEntry, ...filtered.map((option) => optionEntry(option.value)), ...(showCreate ? [createEntry] : [])];
  return { filtered, trimmed, showCreate, showEmpty, enterEntry, entries };
}

export type MovingKey = "ArrowDown" | "ArrowUp";
const movingKeys: ReadonlySet<string> = new Set<MovingKey>(["ArrowDown", "ArrowUp"]);
export const isMovingKey = (key: string): key is MovingKey => movingKeys.has(key);

/**
 * Where the first key that moves the highlight puts it: one entry on from the
 * entry Enter takes, or from before the first entry when Enter takes none; it
 * stops at either end. The keys after it move on in the command list itself.
 */
export function firstMove(entries: string[], enterEntry: string, key: MovingKey): string {
  const at = entries.indexOf(enterEntry);
  const steps: Record<MovingKey, number> = {
    ArrowDown: Math.min(at + 1, entries.length - 1),
    ArrowUp: Math.max(at - 1, 0),
  };
  return entries[steps[key]];
}
