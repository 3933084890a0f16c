import { Switch as SwitchPrimitive } from "radix-ui";
import type { ComponentProps } from "react";
import { mergeClassNames } from "./merge-class-names";

type SwitchProps = Omit<ComponentProps<typeof SwitchPrimitive.unstable_Trigger>, "onChange"> &
  Pick<ComponentProps<typeof SwitchPrimitive.unstable_Provider>, "checked" | "defaultChecked" | "onCheckedChange" | "required" | "disabled">;

// The kit's provider and trigger without its hidden form input, for the same reason as the
// checkbox: that input measures the switch as it mounts and so lays out the new dialog at once.
export function Switch({ className, checked, defaultChecked, onCheckedChange, required, disabled, ...props }: SwitchProps) {
  return (
    <SwitchPrimitive.unstable_Provider
      checked={checked}
      defaultChecked={defaultChecked}
      onCheckedChange={onCheckedChange}
      required={required}
      disabled={disabled}
    >
      <SwitchPrimitive.unstable_Trigger
        className={mergeClassNames(
          "peer inline-flex h-5 w-9 shrink-0 items-center rounded-full border-2 border-transparent shadow-sm transition-colors focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2 focus-visible:ring-offset-background disabled:cursor-not-allowed disabled:opacity-50 data-[state=checked]:bg-primary data-[state=unchecked]:bg-input",
          className,
        )}
        {...props}
      >
        <SwitchPrimitive.Thumb className="pointer-events-none block size-4 rounded-full bg-background shadow-lg ring-0 transition-transform data-[state=checked]:translate-x-4 data-[state=unchecked]:translate-x-0" />
      </SwitchPrimitive.unstable_Trigger>
    </SwitchPrimitive.unstable_Provider>
  );
}
