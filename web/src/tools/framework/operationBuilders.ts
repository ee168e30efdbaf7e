/**
 * The three kinds of tool run, as static configurations that import no React:
 * automation runs them too.
 */
import type { ReplyHandler } from '../../server/replyHelpers';
import type { RunInput } from '../run/runInput';
import type { CustomOutput } from '../run/runOutcome';
import { objectToFormData, type FormFields } from './objectToFormData';

export type ToolType = 'singleFile' | 'multiFile' | 'custom';
export const TOOL_TYPE_CODES: Readonly<Record<ToolType, number>> = { singleFile: 0, multiFile: 1, custom: 2 };

export type EndpointOf<P> = string | ((parameters: P) => string | null) | null;

// `D` is the type of the defaults: a record's operation forgets `P` by taking
// `never` parameters and `unknown` defaults (see AnyToolOperation).
interface CommonConfig<P, D = P> {
  operationType: string;
  endpoint: EndpointOf<P>;
  endpoints?: readonly string[];
  defaultParameters: D;
  validateParams?: (parameters: P) => boolean;
  filePrefix?: string;
  responseHandler?: ReplyHandler;
  preserveBackendFilename?: boolean;
  getErrorMessage?: (error: unknown) => string;
}

export interface SingleFileConfig<P, D = P> extends CommonConfig<P, D> {
  toolType: 'singleFile';
  toApiParams: (parameters: P) => FormFields;
  buildFormData: (parameters: P, file: File) => FormData;
}

export interface MultiFileConfig<P, D = P> extends CommonConfig<P, D> {
  toolType: 'multiFile';
  toApiParams: (parameters: P) => FormFields;
  buildFormData: (parameters: P, files: readonly File[]) => FormData;
}

export interface CustomResult {
  files: CustomOutput[];
  consumedAllInputs?: boolean;
}

export interface CustomConfig<P, D = P> extends CommonConfig<P, D> {
  toolType: 'custom';
  customProcessor: (parameters: P, inputs: readonly RunInput[]) => Promise<CustomResult>;
}

export type ToolOperationConfig<P, D = P> =
  SingleFileConfig<P, D> | MultiFileConfig<P, D> | CustomConfig<P, D>;

/**
 * Any tool's operation with its parameter type forgotten: every
 * `ToolOperationConfig<P>` is one. A caller that runs it names the parameter
 * type it has checked the step's parameters against.
 */
export type AnyToolOperation = ToolOperationConfig<never, unknown>;

type BuilderInput<C> = Omit<C, 'toolType' | 'buildFormData'>;

/** One request per input: the fields of `toApiParams` and the file in `fileInput`. */
export function singleFileOperation<P>(
  config: BuilderInput<SingleFileConfig<P>> & { buildFormData?: SingleFileConfig<P>['buildFormData'] },
): SingleFileConfig<P> {
  return {
    ...config,
    toolType: 'singleFile',
    buildFormData:
      config.buildFormData ??
      ((parameters, file) => objectToFormData(config.toApiParams(parameters), { fileInput: file })),
  };
}

/** One request with every input in `fileInput`. */
export function multiFileOperation<P>(
  config: BuilderInput<MultiFileConfig<P>> & { buildFormData?: MultiFileConfig<P>['buildFormData'] },
): MultiFileConfig<P> {
  return {
    ...config,
    toolType: 'multiFile',
    buildFormData:
      config.buildFormData ??
      ((parameters, files) => objectToFormData(config.toApiParams(parameters), { fileInput: [...files] })),
  };
}

/** The tool's own processor does the work. */
export function customOperation<P>(config: Omit<CustomConfig<P>, 'toolType'>): CustomConfig<P> {
  return { ...config, toolType: 'custom' };
}
