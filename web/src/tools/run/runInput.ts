/** One input of a run: the workbench file's id with its bytes. */
export interface RunInput {
  fileId: string;
  file: File;
}

export interface FailedInput {
  fileId: string;
  name: string;
  error: string;
}

export interface BatchResult {
  outputFiles: File[];
  /** One entry per input that produced output. */
  successSourceIds: string[];
  failedInputs: FailedInput[];
}

export const OPERATION_CANCELLED = 'Operation was cancelled';
export const NO_ENDPOINT = 'This operation has no backend endpoint and cannot be executed directly.';
