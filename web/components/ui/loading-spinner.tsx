import { cva, type VariantProps } from "class-variance-authority";
import { Loader2 } from "lucide-react";
import { mergeClassNames } from "./merge-class-names";

const spinnerVariants = cva("animate-spin text-primary", {
  variants: { size: { sm: "size-4", md: "size-8", lg: "size-12" } },
  defaultVariants: { size: "md" },
});

export type LoadingSpinnerProps = VariantProps<typeof spinnerVariants> & { text?: string; className?: string };

export function LoadingSpinner({ size, text, className }: LoadingSpinnerProps) {
  return (
    <div role="status" aria-live="polite" className={mergeClassNames("flex flex-col items-center justify-center gap-3", className)}>
      <Loader2 className={spinnerVariants({ size })} />
      {text && <p className="text-sm text-muted-foreground">{text}</p>}
    </div>
  );
}
