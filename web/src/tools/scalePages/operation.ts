import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';

export const SCALE_PAGE_SIZES = [
  'KEEP',
  'A0',
  'A1',
  'A2',
  'A3',
  'A4',
  'A5',
  'A6',
  'LETTER',
  'LEGAL',
] as const;

export interface ScalePagesParameters {
  scaleFactor: number;
  pageSize: string;
  orientation: 'PORTRAIT' | 'LANDSCAPE';
}

export const defaultScalePagesParameters: ScalePagesParameters = {
  scaleFactor: 1,
  pageSize: 'KEEP',
  orientation: 'PORTRAIT',
};
export const SCALE_PAGES_ENDPOINT_KEY = 'scale-pages';

export const validateScalePagesParameters = (parameters: ScalePagesParameters): boolean =>
  Number.isFinite(parameters.scaleFactor) && parameters.scaleFactor > 0;

/** A typed scale factor: two decimals, and 1 for anything that is not a number. */
export function readScaleFactor(value: string | number): number {
  const number = typeof value === 'number' ? value : Number.parseFloat(value);
  return Number.isFinite(number) ? Math.round(number * 100) / 100 : 1;
}

export const scalePagesOperationConfig = singleFileOperation<ScalePagesParameters>({
  operationType: 'scalePages',
  endpoint: '/api/v1/general/scale-pages',
  defaultParameters: defaultScalePagesParameters,
  validateParams: validateScalePagesParameters,
  toApiParams: (parameters) => ({
    scaleFactor: parameters.scaleFactor,
    pageSize: parameters.pageSize,
    orientation: parameters.orientation,
  }),
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate('scalePages.error.failed', 'An error occurred while adjusting the page scale.'),
    ),
});
