import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';

export type PdfToSinglePageParameters = Record<string, never>;
export const PDF_TO_SINGLE_PAGE_ENDPOINT_KEY = 'pdf-to-single-page';

export const pdfToSinglePageOperationConfig = singleFileOperation<PdfToSinglePageParameters>({
  operationType: 'pdfToSinglePage',
  endpoint: '/api/v1/general/pdf-to-single-page',
  defaultParameters: {},
  toApiParams: () => ({}),
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate('pdfToSinglePage.error.failed', 'An error occurred while converting to single page.'),
    ),
});
