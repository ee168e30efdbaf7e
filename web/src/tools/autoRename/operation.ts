import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';

export interface AutoRenameParameters {
  useFirstTextAsFallback: boolean;
}

export const defaultAutoRenameParameters: AutoRenameParameters = { useFirstTextAsFallback: false };

export const AUTO_RENAME_FAILURE = 'An error occurred while auto-renaming the PDF.';
export const AUTO_RENAME_ENDPOINT_KEY = 'auto-rename';

// The reply's name goes through the reply reader, which keeps only its last
// path segment without control characters: a name holding "../" stays a name.
export const autoRenameOperationConfig = singleFileOperation<AutoRenameParameters>({
  operationType: 'autoRename',
  endpoint: '/api/v1/misc/auto-rename',
  defaultParameters: defaultAutoRenameParameters,
  toApiParams: (parameters) => ({ useFirstTextAsFallback: parameters.useFirstTextAsFallback }),
  preserveBackendFilename: true,
  getErrorMessage: (error) => errorMessageWithFallback(error, AUTO_RENAME_FAILURE),
});
