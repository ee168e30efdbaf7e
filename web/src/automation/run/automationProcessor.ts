import type { CustomResult } from '../../tools/framework/operationBuilders';
import type { RunInput } from '../../tools/run/runInput';
import { stepOperation, toolOf } from '../lookup';
import { plainParameters } from '../params';
import { REQUIRED_SETTINGS_MISSING, stepIsReady } from '../readiness';
import type { AutomationChain, AutomationOperation, AutomationRegistry } from '../types';
import { runStep } from './runStep';

export interface AutomateParameters {
  automationConfig: AutomationChain | null;
  onStepStart?: (index: number, operation: string) => void;
  onStepComplete?: (index: number, files: File[]) => void;
  onStepError?: (index: number, message: string) => void;
}

export const NO_OPERATIONS = 'No operations in automation';

function asStep(step: AutomationOperation | string): AutomationOperation {
  return typeof step === 'string'
    ? { operation: step, parameters: {} }
    : { operation: stepOperation(step), parameters: plainParameters(step.parameters) };
}

function stepFailure(index: number, message: string): Error {
  return new Error(`Automation step ${index + 1} failed: ${message}`);
}

/**
 * Runs a chain: the files pass through the steps one after another, the last
 * step's outputs named with the chain's prefix. The first failing step ends
 * the run and nothing of the earlier steps is kept.
 */
export async function automationProcessor(
  parameters: AutomateParameters,
  inputs: readonly (RunInput | File)[],
  registry: AutomationRegistry,
): Promise<CustomResult> {
  const chain = parameters.automationConfig;
  const steps = (chain?.operations ?? []).map(asStep);
  if (steps.length === 0) throw new Error(NO_OPERATIONS);

  // A step that cannot do its job fails the chain before any file leaves.
  const unready = steps.findIndex(
    (step) => !stepIsReady(step.operation, toolOf(registry, step.operation), step.parameters),
  );
  if (unready !== -1) {
    parameters.onStepError?.(unready, REQUIRED_SETTINGS_MISSING);
    throw stepFailure(unready, REQUIRED_SETTINGS_MISSING);
  }

  const prefix = chain?.name ? `${chain.name}_` : 'automated_';
  let current = inputs.map((input) => (input instanceof File ? input : input.file));
  for (const [index, step] of steps.entries()) {
    parameters.onStepStart?.(index, step.operation);
    try {
      current = await runStep(step, current, index === steps.length - 1 ? prefix : '', registry);
    } catch (error) {
      const message = error instanceof Error ? error.message : String(error);
      parameters.onStepError?.(index, message);
      throw stepFailure(index, message);
    }
    parameters.onStepComplete?.(index, current);
  }
  return { files: current.map((file) => ({ file })), consumedAllInputs: true };
}
