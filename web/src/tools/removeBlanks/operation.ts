import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import { unpackZipReply } from '../run/zipReply';

export interface RemoveBlanksParameters {
  threshold: number;
  whitePercent: number;
  /** Kept for the panel; no server field carries it. */
  includeBlankPages: boolean;
}

export const defaultRemoveBlanksParameters: RemoveBlanksParameters = {
  threshold: 10,
  whitePercent: 99.9,
  includeBlankPages: false,
};
export const REMOVE_BLANKS_ENDPOINT_KEY = 'remove-blanks';

export const validateRemoveBlanksParameters = (parameters: RemoveBlanksParameters): boolean =>
  parameters.threshold >= 0 &&
  parameters.threshold <= 255 &&
  parameters.whitePercent > 0 &&
  parameters.whitePercent <= 100;

export const removeBlanksOperationConfig = singleFileOperation<RemoveBlanksParameters>({
  operationType: 'removeBlanks',
  endpoint: '/api/v1/misc/remove-blanks',
  defaultParameters: defaultRemoveBlanksParameters,
  validateParams: validateRemoveBlanksParameters,
  toApiParams: (parameters) => ({ threshold: parameters.threshold, whitePercent: parameters.whitePercent }),
  responseHandler: unpackZipReply,
  getErrorMessage: (error) =>
    errorMessageWithFallback(error, translate('removeBlanks.error.failed', 'Failed to remove blank pages')),
});
