import { translate } from '../../i18n/translate';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { customOperation } from '../framework/operationBuilders';
import { removeAnnotationsProcessor } from './processor';

export type RemoveAnnotationsParameters = Record<string, never>;

export const removeAnnotationsOperationConfig = customOperation<RemoveAnnotationsParameters>({
  operationType: 'removeAnnotations',
  endpoint: null,
  defaultParameters: {},
  customProcessor: (_parameters, inputs) => removeAnnotationsProcessor(inputs),
  getErrorMessage: (error) =>
    errorMessageWithFallback(
      error,
      translate(
        'removeAnnotations.error.failed',
        'An error occurred while removing annotations from the PDF.',
      ),
    ),
});
