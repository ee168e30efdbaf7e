import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import { defaultReplaceColorParameters, type ReplaceColorParameters } from './parameters';

export const REPLACE_COLOR_FAILURE = 'An error occurred while replacing colours in the PDF.';

export const replaceColorOperationConfig = singleFileOperation<ReplaceColorParameters>({
  operationType: 'replaceColor',
  endpoint: '/api/v1/misc/replace-invert-pdf',
  defaultParameters: defaultReplaceColorParameters,
  toApiParams: (parameters) => {
    const option = parameters.replaceAndInvertOption;
    return {
      replaceAndInvertOption: option,
      highContrastColorCombination:
        option === 'HIGH_CONTRAST_COLOR' ? parameters.highContrastColorCombination : undefined,
      textColor: option === 'CUSTOM_COLOR' ? parameters.textColor : undefined,
      backGroundColor: option === 'CUSTOM_COLOR' ? parameters.backGroundColor : undefined,
    };
  },
  getErrorMessage: (error) => errorMessageWithFallback(error, REPLACE_COLOR_FAILURE),
});
