import { CircleCheck, Database, Target, Trophy } from "lucide-react";
import { Fragment } from "react";
import { mergeClassNames } from "@/components/ui/merge-class-names";

const wizardStepIcons = [Target, Trophy, Database, CircleCheck];

export function StepIndicator({ current }: { current: number }) {
  return (
    <ol className="mb-8 flex items-center justify-center" aria-label="steps">
      {wizardStepIcons.map((Icon, step) => (
        <Fragment key={step}>
          {step > 0 && (
            <li aria-hidden className={mergeClassNames("mx-2 h-0.5 w-10", step - 1 < current ? "bg-primary" : "bg-muted")} />
          )}
          <li
            aria-current={step === current ? "step" : undefined}
            className={mergeClassNames(
              "flex size-10 items-center justify-center rounded-full",
              step <= current ? "bg-primary text-primary-foreground" : "bg-muted text-muted-foreground",
            )}
          >
            <Icon className="size-5" />
          </li>
        </Fragment>
      ))}
    </ol>
  );
}
