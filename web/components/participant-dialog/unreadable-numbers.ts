/**
 * The number fields of a form whose text the engine cannot take as their number
 * ("12,5" where it writes a point, "-1" below the least, a fraction of a count),
 * each with its label's text, in the order the form shows them.
 */
export function unreadableNumbers(form: HTMLFormElement): { field: HTMLInputElement; label: string }[] {
  return [...form.querySelectorAll<HTMLInputElement>("input[type=number]")]
    .filter((field) => field.willValidate && !field.validity.valid)
    .map((field) => ({ field, label: form.querySelector(`label[for="${CSS.escape(field.id)}"]`)?.textContent?.trim() || field.id }));
}
