import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';

export type RemoveImageParameters = Record<string, never>;
export const REMOVE_IMAGE_ENDPOINT_KEY = 'remove-image-pdf';

export const removeImageOperationConfig = singleFileOperation<RemoveImageParameters>({
  operationType: 'removeImage',
  endpoint: '/api/v1/general/remove-image-pdf',
  defaultParameters: {},
  toApiParams: () => ({}),
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate('removeImage.error.failed', 'Failed to remove images from the PDF.'),
    ),
});
