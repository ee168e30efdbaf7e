/** How a run's outputs relate to its inputs: which inputs they replace, and whether as versions. */

import type { RunInput } from './runInput';

export interface CustomOutput {
  file: File;
  /** The input the processor says this output came from. */
  sourceFileId?: string;
}

export interface OutputPairing {
  /** Per output, the input it came from, or null for a new file that consumes nothing. */
  sources: Array<string | null>;
  /** The inputs that produced output, in output order, each once. */
  successfulInputIds: string[];
}

function baseName(name: string): string {
  const dot = name.lastIndexOf('.');
  return (dot > 0 ? name.slice(0, dot) : name).toLowerCase();
}

/**
 * Pairs a custom run's outputs with inputs: the input the processor names, then
 * one of the same base name; by position only when the counts are equal. An
 * output left over is a new file: it never takes the place of an unrelated input.
 */
export function pairCustomOutputs(
  inputs: readonly RunInput[],
  outputs: readonly CustomOutput[],
): OutputPairing {
  const known = new Set(inputs.map((input) => input.fileId));
  const sameCount = inputs.length === outputs.length;
  const sources = outputs.map((output, index) => {
    if (output.sourceFileId && known.has(output.sourceFileId)) return output.sourceFileId;
    const byName = inputs.find((input) => baseName(input.file.name) === baseName(output.file.name));
    if (byName) return byName.fileId;
    return sameCount ? (inputs[index]?.fileId ?? null) : null;
  });
  const successfulInputIds = [...new Set(sources.filter((source): source is string => source !== null))];
  return { sources, successfulInputIds };
}

function extensionOf(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot === -1 ? '' : name.slice(dot + 1).toLowerCase();
}

/** Outputs become versions when they match the successful inputs one to one, extension for extension. */
export function outputsAreVersions(outputs: readonly File[], successfulInputs: readonly File[]): boolean {
  return (
    outputs.length === successfulInputs.length &&
    outputs.every(
      (output, index) => extensionOf(output.name) === extensionOf(successfulInputs[index]?.name ?? ''),
    )
  );
}

export function undoFailureText(error: unknown): string {
  const message = error instanceof Error ? error.message : String(error);
  let detail = message;
  if (message.includes('Mismatch between input files')) detail = 'Cannot undo: operation data is corrupted';
  else if (message.includes('IndexedDB'))
    detail = 'Undo completed but some files could not be saved to storage';
  else if ((error as { name?: unknown } | null)?.name === 'QuotaExceededError' || /quota/i.test(message)) {
    detail = 'Cannot undo: insufficient storage space';
  }
  return `Failed to undo operation: ${detail}`;
}
