import { translate } from '../../i18n/translate';
import { customOperation } from '../framework/operationBuilders';
import type { ColorAdjustments } from './colorTransform';
import { adjustContrastProcessor } from './processor';

export type AdjustContrastParameters = ColorAdjustments;

export const defaultAdjustContrastParameters: AdjustContrastParameters = {
  contrast: 100,
  brightness: 100,
  saturation: 100,
  red: 100,
  green: 100,
  blue: 100,
};
export const ADJUST_CONTRAST_ENDPOINT_KEY = 'adjust-contrast';

export const adjustContrastOperationConfig = customOperation<AdjustContrastParameters>({
  operationType: 'adjustContrast',
  endpoint: null,
  defaultParameters: defaultAdjustContrastParameters,
  customProcessor: (parameters, inputs) => adjustContrastProcessor(parameters, inputs),
  // Whatever went wrong, the user learns only that the run failed; the cause is in the log.
  getErrorMessage: (error) => {
    console.error('[adjustContrast] run failed:', error);
    return translate('adjustContrast.error.failed', 'Failed to adjust colors/contrast');
  },
});
