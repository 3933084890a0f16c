import type { ComponentProps } from "react";
import { mergeClassNames } from "./merge-class-names";

export function Card({ className, ...props }: ComponentProps<"div">) {
  return <div className={mergeClassNames("rounded-xl border bg-card text-card-foreground shadow-sm", className)} {...props} />;
}

export function CardHeader({ className, ...props }: ComponentProps<"div">) {
  return <div className={mergeClassNames("flex flex-col space-y-1.5 p-6", className)} {...props} />;
}

export function CardTitle({ className, ...props }: ComponentProps<"div">) {
  return <div className={mergeClassNames("font-semibold leading-none tracking-tight", className)} {...props} />;
}

export function CardDescription({ className, ...props }: ComponentProps<"div">) {
  return <div className={mergeClassNames("text-sm text-muted-foreground", className)} {...props} />;
}

export function CardContent({ className, ...props }: ComponentProps<"div">) {
  return <div className={mergeClassNames("p-6 pt-0", className)} {...props} />;
}
