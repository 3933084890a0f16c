import { i18n } from "@/shell/i18n";

// The amount is a text field, not a number input: German organisers type a
// decimal comma, which the web view's number input takes for no number at all.

// A point or a comma before at most two decimals, nothing else: "1.234" or
// "1,234" may be a thousand or a little more than one, so such a text is refused
// rather than read as one of them.
const typedAmount = /^[+-]?(\d+([.,]\d{0,2})?|[.,]\d{1,2})$/;

/** Whether a typed amount may be saved: empty, or a number in cents with either separator. */
export const isAmount = (text: string) => text.trim() === "" || typedAmount.test(text.trim());

/** The number of a typed amount (0 when empty), read with either separator. */
export const paidAmountValue = (text: string) => Number(text.trim().replace(",", ".")) || 0;

/** What the field shows for a stored amount: the interface language's decimal sign, every stored digit kept. */
export function paidAmountText(stored: number | null): string {
  const sign = new Intl.NumberFormat(i18n.language).formatToParts(0.5).find((part) => part.type === "decimal")?.value ?? ".";
  return String(stored ?? 0).replace(".", sign);
}
