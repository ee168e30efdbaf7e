import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import { defaultSanitizeParameters, validateSanitizeParameters, type SanitizeParameters } from './parameters';

export const SANITIZE_FAILURE = 'An error occurred while sanitising the PDF.';

export const sanitizeOperationConfig = singleFileOperation<SanitizeParameters>({
  operationType: 'sanitize',
  endpoint: '/api/v1/security/sanitize-pdf',
  defaultParameters: defaultSanitizeParameters,
  validateParams: validateSanitizeParameters,
  toApiParams: (parameters) => ({ ...parameters }),
  getErrorMessage: (error) => errorMessageWithFallback(error, SANITIZE_FAILURE),
});
