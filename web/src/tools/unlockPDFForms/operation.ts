import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';

export const UNLOCK_FORMS_FAILURE = 'An error occurred while unlocking PDF forms.';
export const UNLOCK_FORMS_ENDPOINT_KEY = 'unlock-pdf-forms';

export const unlockPDFFormsOperationConfig = singleFileOperation<Record<string, never>>({
  operationType: 'unlockPDFForms',
  endpoint: '/api/v1/misc/unlock-pdf-forms',
  defaultParameters: {},
  toApiParams: () => ({}),
  getErrorMessage: (error) => errorMessageWithFallback(error, UNLOCK_FORMS_FAILURE),
});
