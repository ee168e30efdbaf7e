import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';

export const REPAIR_FAILURE = 'An error occurred while repairing the PDF.';
export const REPAIR_ENDPOINT_KEY = 'repair';

export const repairOperationConfig = singleFileOperation<Record<string, never>>({
  operationType: 'repair',
  endpoint: '/api/v1/misc/repair',
  defaultParameters: {},
  toApiParams: () => ({}),
  getErrorMessage: (error) => errorMessageWithFallback(error, REPAIR_FAILURE),
});
