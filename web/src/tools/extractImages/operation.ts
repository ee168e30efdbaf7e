import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import { unpackZipReply } from '../run/zipReply';

export const IMAGE_FORMATS = ['png', 'jpg', 'gif'] as const;

export interface ExtractImagesParameters {
  format: string;
}

export const defaultExtractImagesParameters: ExtractImagesParameters = { format: 'png' };
export const EXTRACT_IMAGES_ENDPOINT_KEY = 'extract-images';

export function imageFormatOf(format: string): string {
  return (IMAGE_FORMATS as readonly string[]).includes(format) ? format : 'png';
}

export const extractImagesOperationConfig = singleFileOperation<ExtractImagesParameters>({
  operationType: 'extractImages',
  endpoint: '/api/v1/misc/extract-images',
  defaultParameters: defaultExtractImagesParameters,
  toApiParams: (parameters) => ({ format: imageFormatOf(parameters.format) }),
  responseHandler: unpackZipReply,
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate('extractImages.error.failed', 'An error occurred while extracting images from the PDF.'),
    ),
});
