import { zodResolver } from "@hookform/resolvers/zod";
import { ChevronLeft, ChevronRight, CircleCheck, Database, Target } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { useForm } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import { Button } from "@/components/ui/button";
import { Card, CardContent } from "@/components/ui/card";
import { mergeClassNames } from "@/components/ui/merge-class-names";
import { StepIndicator } from "./step-indicator";
import { TournamentStep } from "./tournament-step";
import { useWizardFinish } from "./use-wizard-finish";
import {
  wizardTournamentData,
  wizardTournamentDefaults,
  wizardTournamentSchema,
  type WizardTournamentValues,
} from "./wizard-tournament-schema";

export interface SetupWizardProps {
  onComplete?: () => void;
}

const WELCOME = 0;
const TOURNAMENT = 1;
const DEMO = 2;
const DONE = 3;

function StepHeading({ title, description }: { title: string; description: string }) {
  return (
    <div className="space-y-2 text-center">
      <h2 className="text-2xl font-bold tracking-tight">{title}</h2>
      <p className="text-muted-foreground">{description}</p>
    </div>
  );
}

function StepCircle({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <div className={mergeClassNames("mx-auto flex size-16 items-center justify-center rounded-full bg-primary/10 text-primary", className)}>
      {children}
    </div>
  );
}

export function SetupWizard({ onComplete }: SetupWizardProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [step, setStep] = useState(WELCOME);
  const stepBox = useRef<HTMLDivElement>(null);
  const shownStep = useRef(step);
  // A new step takes the focus to its first field or button: the one pressed is gone with the old step.
  useEffect(() => {
    if (shownStep.current === step) return;
    shownStep.current = step;
    stepBox.current?.querySelector<HTMLElement>("input, button:not(:disabled)")?.focus();
  }, [step]);
  const {
    register,
    handleSubmit,
    getValues,
    formState: { errors },
  } = useForm<WizardTournamentValues>({
    resolver: zodResolver(wizardTournamentSchema),
    defaultValues: wizardTournamentDefaults(),
  });
  const { busy, finish } = useWizardFinish(() => setStep(DONE));

  // The fields are no form element, so Enter in them never moves on; the check
  // runs like a submit so that its messages then follow the typing.
  const checkTournament = handleSubmit(() => setStep(DEMO));
  const finishWith = (withDemo: boolean) => finish(wizardTournamentData(getValues()), withDemo);
  const complete = () => {
    if (onComplete) onComplete();
    else void navigate("/");
  };

  return (
    <div className="flex min-h-screen items-center justify-center bg-background p-6">
      <div className="w-full max-w-lg">
        <StepIndicator current={step} />
        <Card className="w-full">
          <CardContent ref={stepBox} className="space-y-6 pt-6">
            {step === WELCOME && (
              <>
                <StepCircle className="size-20">
                  <Target className="size-10" />
                </StepCircle>
                <StepHeading title={t("wizard.welcome.title")} description={t("wizard.welcome.description")} />
                <Button size="lg" className="w-full" onClick={() => setStep(TOURNAMENT)}>
                  {t("wizard.next")}
                  <ChevronRight />
                </Button>
              </>
            )}

            {step === TOURNAMENT && (
              <>
                <StepHeading title={t("wizard.tournament.title")} description={t("wizard.tournament.description")} />
                <TournamentStep register={register} errors={errors} />
                <div className="flex justify-between">
                  <Button variant="outline" onClick={() => setStep(WELCOME)}>
                    <ChevronLeft />
                    {t("wizard.back")}
                  </Button>
                  <Button onClick={() => void checkTournament()}>
                    {t("wizard.next")}
                    <ChevronRight />
                  </Button>
                </div>
              </>
            )}

            {step === DEMO && (
              <>
                <StepCircle>
                  <Database className="size-8" />
                </StepCircle>
                <StepHeading title={t("wizard.demo.title")} description={t("wizard.demo.description")} />
                <div className="flex flex-col gap-3">
                  <Button size="lg" disabled={busy} onClick={() => finishWith(true)}>
                    <Database />
                    {t("wizard.demo.loadDemo")}
                  </Button>
                  <Button size="lg" variant="outline" disabled={busy} onClick={() => finishWith(false)}>
                    {t("wizard.demo.skipDemo")}
                  </Button>
                  <Button size="sm" variant="ghost" disabled={busy} onClick={() => setStep(TOURNAMENT)}>
                    <ChevronLeft />
                    {t("wizard.back")}
                  </Button>
                </div>
              </>
            )}

            {step === DONE && (
              <>
                <StepCircle className="bg-success/10 text-success">
                  <CircleCheck className="size-8" />
                </StepCircle>
                <StepHeading title={t("wizard.complete.title")} description={t("wizard.complete.description")} />
                <Button size="lg" className="w-full" onClick={complete}>
                  {t("wizard.complete.start")}
                  <ChevronRight />
                </Button>
              </>
            )}
          </CardContent>
        </Card>
      </div>
    </div>
  );
}
