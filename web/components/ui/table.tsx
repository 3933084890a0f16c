import type { ComponentProps, Ref } from "react";
import { mergeClassNames } from "./merge-class-names";

// The box around the table scrolls it; a long table gives it a height and reads its scrolling through `scrollRef`.
export type TableProps = ComponentProps<"table"> & { scrollRef?: Ref<HTMLDivElement>; scrollClassName?: string };

export function Table({ className, scrollRef, scrollClassName, ...props }: TableProps) {
  return (
    <div ref={scrollRef} className={mergeClassNames("relative w-full overflow-auto", scrollClassName)}>
      <table className={mergeClassNames("w-full caption-bottom text-sm", className)} {...props} />
    </div>
  );
}

export function TableHeader({ className, ...props }: ComponentProps<"thead">) {
  return <thead className={mergeClassNames("[&_tr]:border-b", className)} {...props} />;
}

export function TableBody({ className, ...props }: ComponentProps<"tbody">) {
  return <tbody className={mergeClassNames("[&_tr:last-child]:border-0", className)} {...props} />;
}

export function TableRow({ className, ...props }: ComponentProps<"tr">) {
  return (
    <tr
      className={mergeClassNames(
        "border-b transition-colors hover:bg-muted/50 data-[state=selected]:bg-muted",
        className,
      )}
      {...props}
    />
  );
}

/** Holds the height of the rows of a long table that are not drawn, so the scroll bar still spans them all. */
export function TableSpacerRow({ height }: { height: number }) {
  return height > 0 ? <tr aria-hidden style={{ height }} /> : null;
}

export function TableHead({ className, ...props }: ComponentProps<"th">) {
  return (
    <th
      className={mergeClassNames(
        "h-10 px-2 text-left align-middle font-medium text-muted-foreground",
        className,
      )}
      {...props}
    />
  );
}

export function TableCell({ className, ...props }: ComponentProps<"td">) {
  return (
    <td
      className={mergeClassNames(
        "p-2 align-middle",
        className,
      )}
      {...props}
    />
  );
}
