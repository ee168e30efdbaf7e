import { errorMessageWithFallback } from '../../server/replyHelpers';
import { objectToFormData } from '../framework/objectToFormData';
import { singleFileOperation } from '../framework/operationBuilders';
import {
  defaultWatermarkParameters,
  validateWatermarkParameters,
  type WatermarkParameters,
} from './parameters';

export const WATERMARK_FAILURE = 'An error occurred while adding watermark to the PDF.';

function watermarkFields(parameters: WatermarkParameters) {
  const type = parameters.watermarkType ?? 'text';
  return {
    watermarkType: type,
    fontSize: parameters.fontSize,
    rotation: parameters.rotation,
    opacity: parameters.opacity / 100,
    widthSpacer: parameters.widthSpacer,
    heightSpacer: parameters.heightSpacer,
    alphabet: parameters.alphabet,
    customColor: parameters.customColor,
    convertPDFToImage: parameters.convertPDFToImage,
    watermarkText: type === 'text' ? parameters.watermarkText : undefined,
  };
}

export const watermarkOperationConfig = singleFileOperation<WatermarkParameters>({
  operationType: 'watermark',
  endpoint: '/api/v1/security/add-watermark',
  defaultParameters: defaultWatermarkParameters,
  validateParams: validateWatermarkParameters,
  toApiParams: watermarkFields,
  buildFormData: (parameters, file) =>
    objectToFormData(watermarkFields(parameters), {
      fileInput: file,
      watermarkImage:
        parameters.watermarkType === 'image' ? (parameters.watermarkImage ?? undefined) : undefined,
    }),
  getErrorMessage: (error) => errorMessageWithFallback(error, WATERMARK_FAILURE),
});
