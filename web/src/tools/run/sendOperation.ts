/**
 * The one place a tool's operation is carried out for a set of files: the
 * requests to the server, or the tool's own processor, and the replies made
 * into output files. A panel's run and an automation step both come here;
 * what they differ in is passed as rules.
 */
import { apiClient } from '../../server/apiClient';
import type { ToolOperationConfig } from '../framework/operationBuilders';
import { processFiles, resolveEndpoint, type PerFileCallbacks } from './processFiles';
import { replyReader, type ReplyReading } from './replyFiles';
import { NO_ENDPOINT, type FailedInput, type RunInput } from './runInput';
import { pairCustomOutputs } from './runOutcome';
import type { Unzip } from './zipReply';

export interface SendRules {
  /**
   * One input of a per-file tool fails: a panel carries on, keeping what the
   * others gave; a chain step stops, since its next step needs every file.
   */
  failedInput: 'carryOn' | 'stop';
  /** Archive replies: as far as the user's unzip preferences allow, or always (a chain step's files go on). */
  unzip: Unzip;
  /** Reply handling and output names (see `ReplyReading`). */
  replies: ReplyReading;
}

/** A panel's run: what succeeded is kept, archives follow the preferences, replies are the tool's. */
export const PANEL_RULES: SendRules = { failedInput: 'carryOn', unzip: 'preferences', replies: 'tool' };

export interface Sent {
  outputs: File[];
  /** Per output, the input it stands for, or null. */
  sources: Array<string | null>;
  successfulInputIds: string[];
  /** Per-file inputs set aside under `failedInput: 'carryOn'`. */
  failedInputs: FailedInput[];
}

export const PROCESSING = 'Processing files...';

export async function sendOperation<P>(
  config: ToolOperationConfig<P>,
  parameters: P,
  inputs: readonly RunInput[],
  rules: SendRules,
  callbacks: PerFileCallbacks = {},
  signal?: AbortSignal,
): Promise<Sent> {
  const endpoint = resolveEndpoint(config.endpoint, parameters);
  if (config.toolType === 'singleFile') {
    const batch = await processFiles(
      parameters,
      inputs,
      {
        ...config,
        endpoint,
        readReply: replyReader(config, parameters, endpoint, rules.replies, rules.unzip),
        failedInput: rules.failedInput,
      },
      callbacks,
      signal,
    );
    // Outputs follow their inputs in order; a ZIP reply gives several outputs for one input.
    const single = batch.outputFiles.length === batch.successSourceIds.length;
    return {
      outputs: batch.outputFiles,
      sources: batch.outputFiles.map((_, index) => (single ? (batch.successSourceIds[index] ?? null) : null)),
      successfulInputIds: batch.successSourceIds,
      failedInputs: batch.failedInputs,
    };
  }
  callbacks.onStatus?.(PROCESSING);
  const allIds = inputs.map((input) => input.fileId);
  if (config.toolType === 'multiFile') {
    if (!endpoint) throw new Error(NO_ENDPOINT);
    const files = inputs.map((input) => input.file);
    const response = await apiClient.post(endpoint, config.buildFormData(parameters, files), {
      responseType: 'blob',
    });
    const outputs = await replyReader(
      config,
      parameters,
      endpoint,
      rules.replies,
      rules.unzip,
    )(response, files);
    if (outputs.length === 0) throw new Error('The server processed the request but returned no files.');
    return { outputs, sources: outputs.map(() => null), successfulInputIds: allIds, failedInputs: [] };
  }
  const result = await config.customProcessor(parameters, inputs);
  const outputs = result.files.map((output) => output.file);
  if (result.consumedAllInputs) {
    const sameCount = outputs.length === inputs.length;
    return {
      outputs,
      sources: outputs.map((_, index) => (sameCount ? allIds[index]! : null)),
      successfulInputIds: allIds,
      failedInputs: [],
    };
  }
  const pairing = pairCustomOutputs(inputs, result.files);
  return {
    outputs,
    sources: pairing.sources,
    successfulInputIds: pairing.successfulInputIds,
    failedInputs: [],
  };
}
