import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import {
  defaultTimestampParameters,
  validateTimestampParameters,
  type TimestampParameters,
} from './parameters';

export const TIMESTAMP_FAILURE = 'An error occurred while timestamping the PDF.';

export const timestampOperationConfig = singleFileOperation<TimestampParameters>({
  operationType: 'timestampPdf',
  endpoint: '/api/v1/security/timestamp-pdf',
  defaultParameters: defaultTimestampParameters,
  validateParams: validateTimestampParameters,
  toApiParams: (parameters) => ({ tsaUrl: parameters.tsaUrl.trim() }),
  getErrorMessage: (error) => errorMessageWithFallback(error, TIMESTAMP_FAILURE),
});
