import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import {
  defaultRemovePasswordParameters,
  validateRemovePasswordParameters,
  type RemovePasswordParameters,
} from './parameters';

export const REMOVE_PASSWORD_FAILURE = 'An error occurred while removing the password from the PDF.';

export const removePasswordOperationConfig = singleFileOperation<RemovePasswordParameters>({
  operationType: 'removePassword',
  endpoint: '/api/v1/security/remove-password',
  defaultParameters: defaultRemovePasswordParameters,
  validateParams: validateRemovePasswordParameters,
  toApiParams: (parameters) => ({ password: parameters.password }),
  getErrorMessage: (error) => errorMessageWithFallback(error, REMOVE_PASSWORD_FAILURE),
});
