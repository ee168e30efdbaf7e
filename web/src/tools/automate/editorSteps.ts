import { toolOf } from '../../automation/lookup';
import { overlayParameters, plainCopy, plainParameters, type Parameters } from '../../automation/params';
import { stepIsReady } from '../../automation/readiness';
import type {
  AutomationOperation,
  AutomationRecord,
  AutomationRegistry,
  NewAutomation,
} from '../../automation/types';
import { translate } from '../../i18n/translate';
import { stepToolName } from './toolNames';

export interface EditorStep {
  id: string;
  /** Empty while no tool is chosen. */
  operation: string;
  name: string;
  configured: boolean;
  parameters: Parameters;
}

export const MIN_STEPS = 2;

let nextStep = 0;
const stepId = () => `step-${Date.now()}-${(nextStep += 1)}`;

export const placeholderName = () => translate('automate.creation.tools.selectTool', 'Select a tool...');

export function emptyStep(): EditorStep {
  return { id: stepId(), operation: '', name: placeholderName(), configured: false, parameters: {} };
}

export function newChainSteps(): EditorStep[] {
  return [emptyStep(), emptyStep()];
}

function defaultsOf(registry: AutomationRegistry, operation: string): Parameters {
  const config = toolOf(registry, operation)?.operationConfig as
    { defaultParameters?: unknown } | null | undefined;
  return plainParameters(config?.defaultParameters);
}

function hasForm(registry: AutomationRegistry, operation: string): boolean {
  return Boolean(toolOf(registry, operation)?.automationSettings);
}

/** Whether a step's parameters let it run: the tool's check and the step's own needs. */
export function isStepReady(
  registry: AutomationRegistry,
  step: Pick<EditorStep, 'operation' | 'parameters'>,
): boolean {
  return (
    step.operation !== '' && stepIsReady(step.operation, toolOf(registry, step.operation), step.parameters)
  );
}

/** A saved step in the editor: the tool's defaults under the stored values; one that cannot run shows as not configured. */
export function stepsFromRecord(
  registry: AutomationRegistry,
  operations: ReadonlyArray<AutomationOperation | string>,
): EditorStep[] {
  return operations.map((stored) => {
    const operation = typeof stored === 'string' ? stored : stored.operation;
    const parameters = overlayParameters(
      defaultsOf(registry, operation),
      typeof stored === 'string' ? {} : plainParameters(stored.parameters),
    );
    return {
      id: stepId(),
      operation,
      name: stepToolName(registry, operation),
      configured: isStepReady(registry, { operation, parameters }),
      parameters,
    };
  });
}

/** A tool chosen for a step starts from its defaults; it is configured at once only when it has no form. */
export function chooseTool(registry: AutomationRegistry, step: EditorStep, operation: string): EditorStep {
  return {
    ...step,
    operation,
    name: stepToolName(registry, operation),
    parameters: defaultsOf(registry, operation),
    configured: !hasForm(registry, operation),
  };
}

/** The form's values saved: configured when the step can now run. */
export function configureStep(
  registry: AutomationRegistry,
  step: EditorStep,
  parameters: Parameters,
): EditorStep {
  const copy = plainCopy(parameters) as Parameters;
  return {
    ...step,
    parameters: copy,
    configured: isStepReady(registry, { operation: step.operation, parameters: copy }),
  };
}

export function removeStep(steps: readonly EditorStep[], id: string): EditorStep[] {
  if (steps.length <= MIN_STEPS) return [...steps];
  return steps.filter((step) => step.id !== id);
}

export function canSaveChain(name: string, steps: readonly EditorStep[]): boolean {
  return (
    name.trim() !== '' && steps.length > 0 && steps.every((step) => step.operation !== '' && step.configured)
  );
}

export interface EditorValues {
  name: string;
  description: string;
  icon: string;
  steps: readonly EditorStep[];
}

export function chainOf(values: EditorValues): NewAutomation {
  return {
    name: values.name.trim(),
    description: values.description.trim(),
    icon: values.icon,
    operations: values.steps.map((step) => ({ operation: step.operation, parameters: step.parameters })),
  };
}

interface Saving {
  saveAutomation: (automation: NewAutomation) => Promise<AutomationRecord>;
  updateAutomation: (automation: AutomationRecord) => Promise<AutomationRecord>;
}

/** An edited chain keeps its record; renamed, it is saved as a new one and the old stays. */
export function saveChain(
  storage: Saving,
  values: EditorValues,
  existing: AutomationRecord | null,
): Promise<AutomationRecord> {
  const chain = chainOf(values);
  if (existing && existing.name.trim() === chain.name) {
    return storage.updateAutomation({
      ...existing,
      ...chain,
      id: existing.id,
      createdAt: existing.createdAt,
    });
  }
  return storage.saveAutomation(chain);
}
