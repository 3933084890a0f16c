import { i18n } from "@/shell/i18n";

// The amount is a text field, not a number input: German organisers type a
// decimal comma, which the web view's number input takes for no number at all.

const typedAmount = /^[+-]?(?=[.,]?\d)(\d*)(?:([.,])(\d*))?$/;

/** The interface language's decimal sign: "," in German, "." in English. */
const decimalSign = () =>
  new Intl.NumberFormat(i18n.language).formatToParts(0.5).find((part) => part.type === "decimal")?.value ?? ".";

/**
 * Whether a typed amount may be saved: empty, or a number with either separator. After the language's own
 * decimal sign any number of decimals is read, so an amount stored with more than cents shows and saves as it
 * is; after the other sign at most two, since "1.234" typed in German may be a thousand, and is refused
 * rather than read as one of them.
 */
export function isAmount(text: string): boolean {
  const trimmed = text.trim();
  if (trimmed === "") return true;
  const parts = typedAmount.exec(trimmed);
  if (parts === null) return false;
  const [, , sign, decimals = ""] = parts;
  return sign === undefined || sign === decimalSign() || decimals.length <= 2;
}

/** The number of a typed amount (0 when empty), read with either separator. */
export const paidAmountValue = (text: string) => Number(text.trim().replace(",", ".")) || 0;

/** What the field shows for a stored amount: the interface language's decimal sign, every stored digit kept. */
export const paidAmountText = (stored: number | null): string => String(stored ?? 0).replace(".", decimalSign());
