import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import { isValidPageField } from '../pageSelection/pageFieldCheck';

export interface RemovePagesParameters {
  pageNumbers: string;
}

export const defaultRemovePagesParameters: RemovePagesParameters = { pageNumbers: '' };
export const REMOVE_PAGES_ENDPOINT_KEY = 'remove-pages';

export const validateRemovePagesParameters = (parameters: RemovePagesParameters): boolean =>
  isValidPageField(parameters.pageNumbers);

export const removePagesOperationConfig = singleFileOperation<RemovePagesParameters>({
  operationType: 'removePages',
  endpoint: '/api/v1/general/remove-pages',
  defaultParameters: defaultRemovePagesParameters,
  validateParams: validateRemovePagesParameters,
  toApiParams: (parameters) => ({ pageNumbers: parameters.pageNumbers.replace(/\s+/g, '') }),
  getErrorMessage: (error) =>
    errorMessageWithFallback(error, translate('removePages.error.failed', 'Failed to remove pages')),
});
