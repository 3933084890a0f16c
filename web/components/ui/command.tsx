import { Command as CommandPrimitive } from "cmdk";
import type { ComponentProps } from "react";
import { mergeClassNames } from "./merge-class-names";

// A list with a search field, moved through by the arrow keys, Enter choosing
// the entry they moved to. The caller marks the entry Enter
// takes with `data-highlighted`: the list's own choice is not always that one.

export function Command({ className, ...props }: ComponentProps<typeof CommandPrimitive>) {
  return <CommandPrimitive className={mergeClassNames("flex flex-col text-popover-foreground outline-none", className)} {...props} />;
}

// The search field is the caller's own input: the command list's names its own
// choice as the active entry, which is not always the one drawn highlighted.
export const commandSearchClassNames =
  "h-8 w-full rounded-md border border-input bg-transparent px-2 text-sm focus-visible:outline-none focus-visible:ring-1 focus-visible:ring-ring";

export function CommandList({ className, ...props }: ComponentProps<typeof CommandPrimitive.List>) {
  return <CommandPrimitive.List className={mergeClassNames("max-h-48 overflow-y-auto outline-none", className)} {...props} />;
}

export function CommandItem({ className, ...props }: ComponentProps<typeof CommandPrimitive.Item>) {
  return (
    <CommandPrimitive.Item
      className={mergeClassNames(
        "flex w-full cursor-pointer select-none items-center justify-between rounded-sm px-2 py-1.5 text-left text-sm outline-none hover:bg-accent hover:text-accent-foreground data-[highlighted=true]:bg-accent data-[highlighted=true]:text-accent-foreground data-[highlighted=true]:ring-1 data-[highlighted=true]:ring-inset data-[highlighted=true]:ring-ring data-[disabled=true]:pointer-events-none data-[disabled=true]:opacity-50",
        className,
      )}
      {...props}
    />
  );
}
