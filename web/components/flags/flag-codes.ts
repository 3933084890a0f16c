import codes from "./flag-codes.json";

// The codes the flag picker offers, in ascending code-point order; each has an
// image at /flags/{code}.png. The list is also read by tools/flags when the
// images are rendered, so the two cannot drift apart.
export const flagCodes: readonly string[] = codes;

export function flagImagePath(code: string): string {
  return `/flags/${code}.png`;
}

// The filter text is matched as typed, only lower-cased: a leading blank matches nothing.
export function filterFlagCodes(filterText: string): readonly string[] {
  if (filterText === "") return flagCodes;
  const needle = filterText.toLowerCase();
  return flagCodes.filter((code) => code.includes(needle));
}
