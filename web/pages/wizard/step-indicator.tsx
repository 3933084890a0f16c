import { CircleCheck, Database, Target, Trophy } from "lucide-react";
import { Fragment } from "react";
import { useTranslation } from "react-i18next";
import { mergeClassNames } from "@/components/ui/merge-class-names";

const wizardSteps = [
  { icon: Target, titleKey: "wizard.welcome.title" },
  { icon: Trophy, titleKey: "wizard.tournament.title" },
  { icon: Database, titleKey: "wizard.demo.title" },
  { icon: CircleCheck, titleKey: "wizard.complete.title" },
];

export function StepIndicator({ current }: { current: number }) {
  const { t } = useTranslation();
  return (
    <ol className="mb-8 flex items-center justify-center" aria-label={t("wizard.steps")}>
      {wizardSteps.map(({ icon: Icon, titleKey }, step) => (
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
            <Icon className="size-5" aria-hidden />
            <span className="sr-only">{t(titleKey)}</span>
          </li>
        </Fragment>
      ))}
    </ol>
  );
}
