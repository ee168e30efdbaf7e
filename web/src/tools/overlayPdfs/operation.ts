import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { objectToFormData } from '../framework/objectToFormData';
import { singleFileOperation } from '../framework/operationBuilders';

export const OVERLAY_MODES = ['SequentialOverlay', 'InterleavedOverlay', 'FixedRepeatOverlay'] as const;
export type OverlayMode = (typeof OVERLAY_MODES)[number];
const FIXED_REPEAT: OverlayMode = 'FixedRepeatOverlay';

export interface OverlayPdfsParameters {
  overlayFiles: File[];
  overlayMode: OverlayMode;
  /** 0 in the foreground, 1 in the background. */
  overlayPosition: 0 | 1;
  counts: number[];
}

export const defaultOverlayPdfsParameters: OverlayPdfsParameters = {
  overlayFiles: [],
  overlayMode: 'SequentialOverlay',
  overlayPosition: 0,
  counts: [],
};
export const OVERLAY_ENDPOINT_KEY = 'overlay-pdfs';

/** One count per overlay file in fixed-repeat mode (an earlier count above 0 kept, else 1); none otherwise. */
export function alignedCounts(mode: OverlayMode, fileCount: number, earlier: readonly number[]): number[] {
  if (mode !== FIXED_REPEAT) return [];
  return Array.from({ length: fileCount }, (_, index) => {
    const count = earlier[index];
    return count !== undefined && count > 0 ? count : 1;
  });
}

/** A typed count: a whole number, 1 for anything that is not a number. */
export function readCount(value: string | number): number {
  const number = typeof value === 'number' ? value : Number.parseInt(value, 10);
  return Number.isFinite(number) ? Math.trunc(number) : 1;
}

export function validateOverlayPdfsParameters(parameters: OverlayPdfsParameters): boolean {
  if (parameters.overlayFiles.length === 0) return false;
  if (parameters.overlayMode !== FIXED_REPEAT) return true;
  return (
    parameters.counts.length === parameters.overlayFiles.length &&
    parameters.counts.every((count) => Number.isFinite(count) && count > 0)
  );
}

const overlayApiParams = (parameters: OverlayPdfsParameters) => ({
  overlayMode: parameters.overlayMode,
  overlayPosition: parameters.overlayPosition,
  counts: parameters.overlayMode === FIXED_REPEAT ? parameters.counts : undefined,
});

export const overlayPdfsOperationConfig = singleFileOperation<OverlayPdfsParameters>({
  operationType: 'overlayPdfs',
  endpoint: '/api/v1/general/overlay-pdfs',
  defaultParameters: defaultOverlayPdfsParameters,
  validateParams: validateOverlayPdfsParameters,
  toApiParams: overlayApiParams,
  buildFormData: (parameters, file) =>
    objectToFormData({
      fileInput: file,
      overlayFiles: parameters.overlayFiles,
      ...overlayApiParams(parameters),
    }),
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate('overlayPdfs.error.failed', 'An error occurred while overlaying PDFs.'),
    ),
});
