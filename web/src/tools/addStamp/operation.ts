import { errorMessageWithFallback } from '../../server/replyHelpers';
import { objectToFormData } from '../framework/objectToFormData';
import { singleFileOperation } from '../framework/operationBuilders';
import { defaultAddStampParameters, validateAddStampParameters, type AddStampParameters } from './parameters';

export const ADD_STAMP_FAILURE = 'An error occurred while adding stamp to the PDF.';

function hexColour(colour: string): string {
  return colour.startsWith('#') ? colour : `#${colour}`;
}

function stampFields(parameters: AddStampParameters) {
  return {
    stampType: parameters.stampType,
    pageNumbers: parameters.pageNumbers,
    customMargin: parameters.customMargin,
    position: parameters.position,
    fontSize: parameters.fontSize,
    rotation: parameters.rotation,
    opacity: parameters.opacity / 100,
    overrideX: parameters.overrideX,
    overrideY: parameters.overrideY,
    customColor: hexColour(parameters.customColor),
    alphabet: parameters.alphabet,
    stampText: parameters.stampType === 'text' ? parameters.stampText : undefined,
  };
}

export const addStampOperationConfig = singleFileOperation<AddStampParameters>({
  operationType: 'addStamp',
  endpoint: '/api/v1/misc/add-stamp',
  defaultParameters: defaultAddStampParameters,
  validateParams: validateAddStampParameters,
  toApiParams: stampFields,
  buildFormData: (parameters, file) =>
    objectToFormData(stampFields(parameters), {
      fileInput: file,
      stampImage: parameters.stampType === 'image' ? (parameters.stampImage ?? undefined) : undefined,
    }),
  getErrorMessage: (error) => errorMessageWithFallback(error, ADD_STAMP_FAILURE),
});
