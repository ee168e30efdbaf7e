import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';

export const REMOVE_CERT_SIGN_FAILURE = 'An error occurred while removing certificate signatures.';

export type RemoveCertSignParameters = Record<string, never>;

export const removeCertSignOperationConfig = singleFileOperation<RemoveCertSignParameters>({
  operationType: 'removeCertSign',
  endpoint: '/api/v1/security/remove-cert-sign',
  defaultParameters: {},
  toApiParams: () => ({}),
  getErrorMessage: (error) => errorMessageWithFallback(error, REMOVE_CERT_SIGN_FAILURE),
});
