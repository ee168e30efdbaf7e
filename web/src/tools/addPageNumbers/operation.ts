import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';

export const PAGE_NUMBER_MARGINS = ['small', 'medium', 'large', 'x-large'] as const;
export const PAGE_NUMBER_FONTS = ['times', 'helvetica', 'courier'] as const;

export interface AddPageNumbersParameters {
  customMargin: string;
  position: number;
  fontSize: number;
  fontType: string;
  startingNumber: number;
  pagesToNumber: string;
  customText: string;
  zeroPad: number;
}

export const defaultAddPageNumbersParameters: AddPageNumbersParameters = {
  customMargin: 'medium',
  position: 8,
  fontSize: 12,
  fontType: 'times',
  startingNumber: 1,
  pagesToNumber: '',
  customText: '',
  zeroPad: 0,
};
export const ADD_PAGE_NUMBERS_ENDPOINT_KEY = 'add-page-numbers';

export const validateAddPageNumbersParameters = (parameters: AddPageNumbersParameters): boolean =>
  parameters.fontSize > 0 && parameters.startingNumber > 0;

/** The page the preview shows: the first number of the page text, else page 1. */
export function firstNumberedPage(pagesToNumber: string): number {
  const match = /\d+/.exec(pagesToNumber);
  const page = match ? Number(match[0]) : 1;
  return page >= 1 ? page : 1;
}

export const addPageNumbersOperationConfig = singleFileOperation<AddPageNumbersParameters>({
  operationType: 'addPageNumbers',
  endpoint: '/api/v1/misc/add-page-numbers',
  defaultParameters: defaultAddPageNumbersParameters,
  validateParams: validateAddPageNumbersParameters,
  toApiParams: (parameters) => ({
    customMargin: parameters.customMargin,
    position: parameters.position,
    fontSize: parameters.fontSize,
    fontType: parameters.fontType,
    startingNumber: parameters.startingNumber,
    pagesToNumber: parameters.pagesToNumber,
    customText: parameters.customText,
    zeroPad: parameters.zeroPad,
  }),
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate('addPageNumbers.error.failed', 'An error occurred while adding page numbers to the PDF.'),
    ),
});
