import { useCallback, useEffect, useRef, useState } from 'react';

export interface AccordionStepOptions<S> {
  initialStep: S;
  stateConditions: { hasFiles: boolean; hasResults: boolean; disabled?: boolean };
  noneValue: S;
  afterResults?: () => void;
}

export interface AccordionSteps<S> {
  currentStep: S;
  getCollapsedState: (step: S) => boolean;
  handleStepToggle: (step: S) => void;
  setOpenStep: (step: S) => void;
  closeAllSteps: () => void;
}

/**
 * Which settings step of a panel is open. Every step is collapsed while there
 * are no files, while results show or while the panel is disabled.
 */
export function useAccordionSteps<S>({
  initialStep,
  stateConditions: { hasFiles, hasResults, disabled = false },
  noneValue,
  afterResults,
}: AccordionStepOptions<S>): AccordionSteps<S> {
  const [currentStep, setOpenStep] = useState<S>(initialStep);
  const hadResults = useRef(hasResults);

  // When results appear the open step goes back to the first one.
  useEffect(() => {
    if (hasResults && !hadResults.current) setOpenStep(initialStep);
    hadResults.current = hasResults;
  }, [hasResults, initialStep]);

  const getCollapsedState = useCallback(
    (step: S) => !hasFiles || hasResults || disabled || currentStep !== step,
    [hasFiles, hasResults, disabled, currentStep],
  );
  const handleStepToggle = useCallback(
    (step: S) => {
      if (hasResults) afterResults?.();
      setOpenStep((open) => (open === step ? noneValue : step));
    },
    [hasResults, afterResults, noneValue],
  );
  const closeAllSteps = useCallback(() => setOpenStep(noneValue), [noneValue]);
  return { currentStep, getCollapsedState, handleStepToggle, setOpenStep, closeAllSteps };
}
