import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import { ocrFailureText, ocrResponseHandler, OCR_FAILURE_FALLBACK } from './ocrReply';
import { defaultOcrParameters, OCR_OPTIONS, validateOcrParameters, type OcrParameters } from './parameters';

export const ocrOperationConfig = singleFileOperation<OcrParameters>({
  operationType: 'ocr',
  endpoint: '/api/v1/misc/ocr-pdf',
  defaultParameters: defaultOcrParameters,
  validateParams: validateOcrParameters,
  toApiParams: (parameters) => ({
    languages: parameters.languages,
    ocrType: parameters.ocrType,
    ocrRenderType: parameters.ocrRenderType,
    ...Object.fromEntries(
      OCR_OPTIONS.map((option) => [option, parameters.additionalOptions.includes(option)]),
    ),
  }),
  responseHandler: ocrResponseHandler,
  getErrorMessage: (error) => ocrFailureText(error, errorMessageWithFallback(error, OCR_FAILURE_FALLBACK)),
});
