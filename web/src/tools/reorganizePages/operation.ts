import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';

export const REORGANIZE_MODES = [
  '',
  'REVERSE_ORDER',
  'DUPLEX_SORT',
  'BOOKLET_SORT',
  'SIDE_STITCH_BOOKLET_SORT',
  'ODD_EVEN_SPLIT',
  'ODD_EVEN_MERGE',
  'DUPLICATE',
  'REMOVE_FIRST',
  'REMOVE_LAST',
  'REMOVE_FIRST_AND_LAST',
] as const;

export interface ReorganizePagesParameters {
  /** Empty means a custom page order. */
  customMode: string;
  pageNumbers: string;
}

export const defaultReorganizePagesParameters: ReorganizePagesParameters = {
  customMode: '',
  pageNumbers: '',
};
export const REARRANGE_ENDPOINT_KEY = 'rearrange-pages';

/** Only the custom order and duplication read the page text. */
export function modeUsesPageText(mode: string): boolean {
  return mode === '' || mode === 'DUPLICATE';
}

export function validateReorganizePagesParameters(parameters: ReorganizePagesParameters): boolean {
  return !modeUsesPageText(parameters.customMode) || parameters.pageNumbers.trim() !== '';
}

export const reorganizePagesOperationConfig = singleFileOperation<ReorganizePagesParameters>({
  operationType: 'reorganizePages',
  endpoint: '/api/v1/general/rearrange-pages',
  defaultParameters: defaultReorganizePagesParameters,
  validateParams: validateReorganizePagesParameters,
  toApiParams: (parameters) => {
    const pages = parameters.pageNumbers.replace(/\s+/g, '');
    return {
      customMode: parameters.customMode === '' ? undefined : parameters.customMode,
      pageNumbers: pages === '' ? undefined : pages,
    };
  },
  getErrorMessage: (error) =>
    errorMessageWithFallback(error, translate('reorganizePages.error.failed', 'Failed to reorganize pages')),
});
