import { apiClient } from '../../server/apiClient';
import { failureText } from '../../server/replyFailureText';
import type { ToolOperationConfig } from '../../tools/framework/operationBuilders';
import { NO_ENDPOINT } from '../../tools/run/runInput';
import { toolOf } from '../lookup';
import { overlayParameters, type Parameters } from '../params';
import type { AutomationOperation, AutomationRegistry } from '../types';
import { pathProducesPdf } from './producesPdf';
import { replyToFiles } from './replyToFiles';

export const NO_FILES_PRODUCED = 'The step produced no files';
const REQUEST_FALLBACK = 'There was an error processing your request.';

type AnyConfig = ToolOperationConfig<Parameters>;

async function post(
  config: AnyConfig,
  endpoint: string,
  data: FormData,
  inputs: readonly File[],
  parameters: Parameters,
  prefix: string,
): Promise<File[]> {
  const response = await apiClient.post(endpoint, data, { responseType: 'blob' });
  return replyToFiles(response, {
    endpoint,
    inputs,
    prefix,
    preserveBackendFilename: Boolean(config.preserveBackendFilename),
    expectsPdf: pathProducesPdf(endpoint, parameters),
  });
}

async function produce(
  config: AnyConfig,
  parameters: Parameters,
  files: readonly File[],
  prefix: string,
): Promise<File[]> {
  if (config.toolType === 'custom') {
    const result = await config.customProcessor(
      parameters,
      files.map((file, index) => ({ fileId: `automation-input-${index}`, file })),
    );
    return result.files.map((output) => output.file);
  }
  const endpoint = typeof config.endpoint === 'function' ? config.endpoint(parameters) : config.endpoint;
  if (!endpoint) throw new Error(NO_ENDPOINT);
  if (config.toolType === 'multiFile') {
    return post(config, endpoint, config.buildFormData(parameters, files), files, parameters, prefix);
  }
  const outputs: File[] = [];
  for (const file of files) {
    outputs.push(
      ...(await post(config, endpoint, config.buildFormData(parameters, file), [file], parameters, prefix)),
    );
  }
  return outputs;
}

/**
 * One step on the current files, with the tool's own operation configuration
 * and the step's parameters over the tool's defaults. The panels' reply
 * handlers and error texts are theirs: a chain reads replies its own way.
 */
export async function runStep(
  step: AutomationOperation,
  files: readonly File[],
  prefix: string,
  registry: AutomationRegistry,
): Promise<File[]> {
  const config = (toolOf(registry, step.operation)?.operationConfig ?? null) as AnyConfig | null;
  if (!config) throw new Error(`Tool operation not supported: ${step.operation}`);
  const parameters = overlayParameters(config.defaultParameters, step.parameters);
  try {
    const outputs = await produce(config, parameters, files, prefix);
    if (outputs.length === 0) throw new Error(NO_FILES_PRODUCED);
    return outputs;
  } catch (error) {
    if (error instanceof Error && error.message === NO_ENDPOINT) throw error;
    throw new Error(`${step.operation} operation failed: ${await failureText(error, REQUEST_FALLBACK)}`, {
      cause: error,
    });
  }
}
