import type { ComponentProps } from "react";
import { mergeClassNames } from "./merge-class-names";

const messageId = (fieldId: string) => `${fieldId}-message`;

/**
 * What a field carries while its check fails: it is marked invalid and described
 * by its message, so a screen reader says why when the field takes the focus.
 */
export const fieldMessageProps = (fieldId: string, failed: boolean) =>
  failed ? { "aria-invalid": true, "aria-describedby": messageId(fieldId) } : {};

/** The message under a field whose check failed; nothing while it passes. */
export function FieldMessage({
  fieldId,
  className,
  children,
  ...props
}: ComponentProps<"p"> & { fieldId: string }) {
  if (!children) return null;
  return (
    <p id={messageId(fieldId)} className={mergeClassNames("text-xs text-destructive", className)} {...props}>
      {children}
    </p>
  );
}
