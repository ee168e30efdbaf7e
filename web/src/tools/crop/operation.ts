import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import { isValidPageField } from '../pageSelection/pageFieldCheck';
import { INITIAL_CROP_AREA, type CropArea } from './geometry';

export interface CropParameters {
  cropArea: CropArea;
  autoCrop: boolean;
  pageNumbers: string;
}

export const defaultCropParameters: CropParameters = {
  cropArea: INITIAL_CROP_AREA,
  autoCrop: false,
  pageNumbers: 'all',
};
export const CROP_ENDPOINT_KEY = 'crop';

export function validateCropParameters(parameters: CropParameters): boolean {
  if (!isValidPageField(parameters.pageNumbers)) return false;
  if (parameters.autoCrop) return true;
  const { x, y, width, height } = parameters.cropArea;
  return x >= 0 && y >= 0 && width > 0 && height > 0;
}

export const cropOperationConfig = singleFileOperation<CropParameters>({
  operationType: 'crop',
  endpoint: '/api/v1/general/crop',
  defaultParameters: defaultCropParameters,
  validateParams: validateCropParameters,
  toApiParams: (parameters) =>
    parameters.autoCrop
      ? { autoCrop: true, pageNumbers: parameters.pageNumbers }
      : {
          autoCrop: false,
          pageNumbers: parameters.pageNumbers,
          x: parameters.cropArea.x,
          y: parameters.cropArea.y,
          width: parameters.cropArea.width,
          height: parameters.cropArea.height,
        },
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate('crop.error.failed', 'An error occurred while cropping the PDF.'),
    ),
});
