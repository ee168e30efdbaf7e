import { errorMessageWithFallback } from '../../server/replyHelpers';
import { customOperation } from '../framework/operationBuilders';
import { CONVERT_PATHS, endpointPathFor } from './formats';
import { defaultConvertParameters, validateConvertParameters, type ConvertParameters } from './parameters';
import { CONVERT_FAILURE_FALLBACK, convertProcessor } from './processor';

export const convertOperationConfig = customOperation<ConvertParameters>({
  operationType: 'convert',
  endpoint: (parameters) => endpointPathFor(parameters.fromExtension, parameters.toExtension),
  endpoints: CONVERT_PATHS,
  defaultParameters: defaultConvertParameters,
  validateParams: validateConvertParameters,
  customProcessor: convertProcessor,
  getErrorMessage: (error) => errorMessageWithFallback(error, CONVERT_FAILURE_FALLBACK),
});
