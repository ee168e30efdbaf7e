import { errorMessageWithFallback } from '../../server/replyHelpers';
import { singleFileOperation } from '../framework/operationBuilders';

export interface ClassifyParameters {
  reclassify: boolean;
}

export const defaultClassifyParameters: ClassifyParameters = { reclassify: false };

/** Classify has no panel: automations run it with these parameters. */
export const classifyOperationConfig = singleFileOperation<ClassifyParameters>({
  operationType: 'classify',
  endpoint: '/api/v1/ai/tools/classify-and-label',
  defaultParameters: defaultClassifyParameters,
  toApiParams: (parameters) => ({ reclassify: parameters.reclassify }),
  getErrorMessage: (error) => errorMessageWithFallback(error, 'An error occurred while classifying the PDF.'),
});
