import { failureText } from '../../server/replyFailureText';
import type { ToolOperationConfig } from '../../tools/framework/operationBuilders';
import { NO_ENDPOINT } from '../../tools/run/runInput';
import { sendOperation, type SendRules } from '../../tools/run/sendOperation';
import { toolOf } from '../lookup';
import { overlayParameters, type Parameters } from '../params';
import type { AutomationOperation, AutomationRegistry } from '../types';

export const NO_FILES_PRODUCED = 'The step produced no files';
const REQUEST_FALLBACK = 'There was an error processing your request.';

/**
 * A step's files go on to the next step, so one failed file fails the step,
 * archives are always unpacked, and replies are read alike whatever the tool:
 * the panels' reply handlers and error texts are theirs.
 */
export function chainStepRules(prefix: string): SendRules {
  return { failedInput: 'stop', unzip: 'always', replies: { prefix } };
}

/**
 * One step on the current files, with the tool's own operation configuration
 * and the step's parameters over the tool's defaults.
 */
export async function runStep(
  step: AutomationOperation,
  files: readonly File[],
  prefix: string,
  registry: AutomationRegistry,
): Promise<File[]> {
  const config = (toolOf(registry, step.operation)?.operationConfig ??
    null) as ToolOperationConfig<Parameters> | null;
  if (!config) throw new Error(`Tool operation not supported: ${step.operation}`);
  const parameters = overlayParameters(config.defaultParameters, step.parameters);
  const inputs = files.map((file, index) => ({ fileId: `automation-input-${index}`, file }));
  try {
    const { outputs } = await sendOperation(config, parameters, inputs, chainStepRules(prefix));
    if (outputs.length === 0) throw new Error(NO_FILES_PRODUCED);
    return outputs;
  } catch (error) {
    if (error instanceof Error && error.message === NO_ENDPOINT) throw error;
    throw new Error(`${step.operation} operation failed: ${await failureText(error, REQUEST_FALLBACK)}`, {
      cause: error,
    });
  }
}
