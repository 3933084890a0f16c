import { Check } from "lucide-react";
import { Checkbox as CheckboxPrimitive } from "radix-ui";
import type { ComponentProps } from "react";
import { mergeClassNames } from "./merge-class-names";

type CheckboxProps = Omit<ComponentProps<typeof CheckboxPrimitive.unstable_Trigger>, "onChange"> &
  Pick<ComponentProps<typeof CheckboxPrimitive.unstable_Provider>, "checked" | "defaultChecked" | "onCheckedChange" | "required" | "disabled">;

// Made of the kit's provider and trigger without its hidden form input: that input measures the
// box as it mounts, which lays out the whole new dialog at once. Every form here reads the checked
// state from its own fields, never from a native form submission.
export function Checkbox({ className, checked, defaultChecked, onCheckedChange, required, disabled, ...props }: CheckboxProps) {
  return (
    <CheckboxPrimitive.unstable_Provider
      checked={checked}
      defaultChecked={defaultChecked}
      onCheckedChange={onCheckedChange}
      required={required}
      disabled={disabled}
    >
      <CheckboxPrimitive.unstable_Trigger
        className={mergeClassNames(
          "peer size-4 shrink-0 rounded-sm border border-primary shadow-sm focus-visible:outline-none focus-visible:ring-1 focus-visible:ring-ring disabled:cursor-not-allowed disabled:opacity-50 data-[state=checked]:bg-primary data-[state=checked]:text-primary-foreground",
          className,
        )}
        {...props}
      >
        <CheckboxPrimitive.Indicator className="flex items-center justify-center text-current">
          <Check className="size-4" />
        </CheckboxPrimitive.Indicator>
      </CheckboxPrimitive.unstable_Trigger>
    </CheckboxPrimitive.unstable_Provider>
  );
}
