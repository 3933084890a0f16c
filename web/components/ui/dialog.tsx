import { X } from "lucide-react";
import { Dialog as DialogPrimitive } from "radix-ui";
import { useRef, type ComponentProps } from "react";
import { useTranslation } from "react-i18next";
import { openerOfNewLayer, returnFocusTo } from "./focus-return";
import { mergeClassNames } from "./merge-class-names";

export const Dialog = DialogPrimitive.Root;

function DialogOverlay({ className, ...props }: ComponentProps<typeof DialogPrimitive.Overlay>) {
  return <DialogPrimitive.Overlay data-slot="dialog-overlay" className={mergeClassNames("fixed inset-0 z-50 bg-black/80", className)} {...props} />;
}

export function DialogContent({
  className,
  children,
  onOpenAutoFocus,
  onCloseAutoFocus,
  onKeyDownCapture,
  onPointerDownCapture,
  ...props
}: ComponentProps<typeof DialogPrimitive.Content>) {
  const { t } = useTranslation();
  const opener = useRef<HTMLElement | null>(null);
  // The key last pressed in the dialog, none once the pointer pressed after it: what may have closed it.
  const lastKey = useRef<string | null>(null);
  // Called as the content opens, before the primitive moves the focus into it.
  const noteOpener = (event: Event) => {
    opener.current = openerOfNewLayer();
    lastKey.current = null;
    onOpenAutoFocus?.(event);
  };
  const returnFocus = (event: Event) => {
    onCloseAutoFocus?.(event);
    if (event.defaultPrevented || !opener.current?.isConnected) return;
    event.preventDefault();
    returnFocusTo(opener.current, lastKey.current);
  };
  return (
    <DialogPrimitive.Portal>
      <DialogOverlay />
      <DialogPrimitive.Content
        className={mergeClassNames(
          // Never taller than the window: a taller dialog scrolls inside, its buttons in reach.
          "fixed left-1/2 top-1/2 z-50 grid max-h-[calc(100dvh-2rem)] w-full max-w-lg -translate-x-1/2 -translate-y-1/2 gap-4 overflow-y-auto border bg-background p-6 shadow-lg sm:rounded-lg",
          className,
        )}
        onOpenAutoFocus={noteOpener}
        onCloseAutoFocus={returnFocus}
        onKeyDownCapture={(event) => {
          lastKey.current = event.key;
          onKeyDownCapture?.(event);
        }}
        onPointerDownCapture={(event) => {
          lastKey.current = null;
          onPointerDownCapture?.(event);
        }}
        {...props}
      >
        {children}
        <DialogPrimitive.Close className="absolute right-4 top-4 rounded-sm opacity-70 transition-opacity hover:opacity-100 focus:outline-none focus:ring-1 focus:ring-ring disabled:pointer-events-none">
          <X className="size-4" />
          <span className="sr-only">{t("common.close")}</span>
        </DialogPrimitive.Close>
      </DialogPrimitive.Content>
    </DialogPrimitive.Portal>
  );
}

export function DialogHeader({ className, ...props }: ComponentProps<"div">) {
  return <div className={mergeClassNames("flex flex-col space-y-1.5 text-center sm:text-left", className)} {...props} />;
}

export function DialogFooter({ className, ...props }: ComponentProps<"div">) {
  return (
    <div
      className={mergeClassNames("flex flex-col-reverse gap-2 sm:flex-row sm:justify-end", className)}
      {...props}
    />
  );
}

export function DialogTitle({ className, ...props }: ComponentProps<typeof DialogPrimitive.Title>) {
  return (
    <DialogPrimitive.Title
      className={mergeClassNames("text-lg font-semibold leading-none tracking-tight", className)}
      {...props}
    />
  );
}

export function DialogDescription({ className, ...props }: ComponentProps<typeof DialogPrimitive.Description>) {
  return <DialogPrimitive.Description className={mergeClassNames("text-sm text-muted-foreground", className)} {...props} />;
}
