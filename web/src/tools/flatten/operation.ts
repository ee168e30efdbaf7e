import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';
import { defaultFlattenParameters, type FlattenParameters } from './parameters';

export const FLATTEN_FAILURE = 'An error occurred while flattening the PDF.';

export const flattenOperationConfig = singleFileOperation<FlattenParameters>({
  operationType: 'flatten',
  endpoint: '/api/v1/misc/flatten',
  defaultParameters: defaultFlattenParameters,
  toApiParams: (parameters) => ({
    flattenOnlyForms: parameters.flattenOnlyForms,
    renderDpi: parameters.renderDpi,
  }),
  getErrorMessage: (error) => errorMessageWithFallback(error, FLATTEN_FAILURE),
});
