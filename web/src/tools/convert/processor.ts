import { apiClient } from '../../server/apiClient';
import { replyFileName } from '../../server/replyHelpers';
import type { CustomResult } from '../framework/operationBuilders';
import type { RunInput } from '../run/runInput';
import type { CustomOutput } from '../run/runOutcome';
import { endpointPathFor, isImageSource, outputExtension } from './formats';
import type { ConvertParameters } from './parameters';
import { buildConvertFormData } from './requestFields';
import { failureText } from '../../server/replyFailureText';

export const CONVERT_FAILURE_FALLBACK = 'Convert operation failed';
export const UNSUPPORTED_CONVERSION = 'Unsupported conversion format';

/**
 * Several files share one request only when images or SVGs are combined into
 * one PDF: every other conversion answers one input per request, and a body of
 * several inputs would come back as one output that silently eats the rest.
 */
export function sendsOneRequest(parameters: ConvertParameters, fileCount: number): boolean {
  const { fromExtension: source, toExtension: target, imageOptions } = parameters;
  return (
    fileCount > 1 &&
    target === 'pdf' &&
    (isImageSource(source) || source === 'svg') &&
    imageOptions.combineImages
  );
}

/** The name of an output the server left unnamed: the input's name up to its last dot, then the target's extension. */
export function fallbackOutputName(inputName: string, target: string): string {
  const dot = inputName.lastIndexOf('.');
  const base = dot > 0 ? inputName.slice(0, dot) : inputName;
  return `${base || 'converted'}.${outputExtension(target)}`;
}

async function convertOne(
  endpoint: string,
  parameters: ConvertParameters,
  files: readonly File[],
  fallbackName: string,
): Promise<File> {
  const response = await apiClient.post<Blob>(endpoint, buildConvertFormData(parameters, files), {
    responseType: 'blob',
  });
  const body = response.data;
  const name = replyFileName(response) ?? fallbackName;
  const headerType = String(response.headers['content-type'] ?? '');
  return new File([body], name, {
    type: body.type || headerType || 'application/octet-stream',
    lastModified: Date.now(),
  });
}

/** Convert's run: one request for combined images, else one per file, each output naming its input. */
export async function convertProcessor(
  parameters: ConvertParameters,
  inputs: readonly RunInput[],
): Promise<CustomResult> {
  const effective =
    inputs.length > 1
      ? { ...parameters, pdfUaOptions: { ...parameters.pdfUaOptions, altText: '' } }
      : parameters;
  const endpoint = endpointPathFor(effective.fromExtension, effective.toExtension);
  if (!endpoint) throw new Error(UNSUPPORTED_CONVERSION);
  const target = effective.toExtension;

  if (sendsOneRequest(effective, inputs.length) || inputs.length === 1) {
    const single = inputs.length === 1 ? inputs[0]! : null;
    const name = single
      ? fallbackOutputName(single.file.name, target)
      : `converted_files.${outputExtension(target)}`;
    try {
      const file = await convertOne(
        endpoint,
        effective,
        inputs.map((input) => input.file),
        name,
      );
      return { files: [{ file, sourceFileId: single?.fileId }], consumedAllInputs: single === null };
    } catch (error) {
      throw new Error(await failureText(error, CONVERT_FAILURE_FALLBACK), { cause: error });
    }
  }

  const outputs: CustomOutput[] = [];
  let lastError: unknown = null;
  for (const input of inputs) {
    try {
      const file = await convertOne(
        endpoint,
        effective,
        [input.file],
        fallbackOutputName(input.file.name, target),
      );
      outputs.push({ file, sourceFileId: input.fileId });
    } catch (error) {
      console.error(`[convert] ${input.file.name} failed:`, error);
      lastError = error;
    }
  }
  if (outputs.length === 0) {
    throw new Error(await failureText(lastError, CONVERT_FAILURE_FALLBACK), { cause: lastError });
  }
  return { files: outputs, consumedAllInputs: false };
}
