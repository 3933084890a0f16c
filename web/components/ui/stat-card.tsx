import { cva } from "class-variance-authority";
import type { ComponentType, ReactNode } from "react";
import { mergeClassNames } from "./merge-class-names";

const boxVariants = cva("w-full rounded-xl border p-4 text-left text-card-foreground", {
  variants: {
    variant: {
      default: "border-border bg-card",
      success: "border-success/30 bg-success/5",
      warning: "border-warning/30 bg-warning/5",
      destructive: "border-destructive/30 bg-destructive/5",
    },
  },
  defaultVariants: { variant: "default" },
});

const tileVariants = cva("flex size-12 shrink-0 items-center justify-center rounded-lg", {
  variants: {
    variant: {
      default: "bg-primary/10 text-primary",
      success: "bg-success/10 text-success",
      warning: "bg-warning/10 text-warning",
      destructive: "bg-destructive/10 text-destructive",
    },
  },
  defaultVariants: { variant: "default" },
});

export type StatCardVariant = "default" | "success" | "warning" | "destructive";

export type StatCardProps = {
  title: string;
  value: number | string;
  icon: ComponentType<{ className?: string }>;
  description?: string;
  variant?: StatCardVariant;
  onClick?: () => void;
  className?: string;
};

export function StatCard({ title, value, icon: Icon, description, variant, onClick, className }: StatCardProps) {
  const body: ReactNode = (
    <div className="flex items-center justify-between gap-4">
      <div className="min-w-0">
        <p className="text-sm text-muted-foreground">{title}</p>
        <p className="mt-1 text-2xl font-bold">{value}</p>
        {description && <p className="mt-1 text-xs text-muted-foreground">{description}</p>}
      </div>
      <div className={tileVariants({ variant })}>
        <Icon className="size-6" />
      </div>
    </div>
  );
  if (!onClick) return <div className={mergeClassNames(boxVariants({ variant }), className)}>{body}</div>;
  return (
    <button
      type="button"
      onClick={onClick}
      className={mergeClassNames(boxVariants({ variant }), "cursor-pointer transition-colors hover:bg-accent/50", className)}
    >
      {body}
    </button>
  );
}
