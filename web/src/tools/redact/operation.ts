import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import {
  AUTO_REDACT_ENDPOINT,
  defaultRedactParameters,
  validateRedactParameters,
  type RedactParameters,
} from './parameters';

export const REDACT_FAILURE = 'An error occurred while redacting the PDF.';

export const redactOperationConfig = singleFileOperation<RedactParameters>({
  operationType: 'redact',
  endpoint: AUTO_REDACT_ENDPOINT,
  defaultParameters: defaultRedactParameters,
  validateParams: validateRedactParameters,
  toApiParams: (parameters) => ({
    listOfText: parameters.wordsToRedact
      .map((word) => word.trim())
      .filter((word) => word !== '')
      .join('\n'),
    useRegex: parameters.useRegex,
    wholeWordSearch: parameters.wholeWordSearch,
    caseSensitive: parameters.caseSensitive,
    redactColor: parameters.redactColor.replace(/^#/, ''),
    customPadding: parameters.customPadding,
    convertPDFToImage: parameters.convertPDFToImage,
  }),
  getErrorMessage: (error) => errorMessageWithFallback(error, REDACT_FAILURE),
});
