import { singleFileOperation } from '../framework/operationBuilders';
import {
  defaultRotateParameters,
  normalisedAngle,
  validateRotateParameters,
  type RotateParameters,
} from './parameters';

export const rotateOperationConfig = singleFileOperation<RotateParameters>({
  operationType: 'rotate',
  endpoint: '/api/v1/general/rotate-pdf',
  defaultParameters: defaultRotateParameters,
  validateParams: validateRotateParameters,
  toApiParams: (parameters) => ({ angle: normalisedAngle(parameters.angle) }),
});

export const ROTATE_FAILURE_FALLBACK = 'An error occurred while rotating the PDF.';
