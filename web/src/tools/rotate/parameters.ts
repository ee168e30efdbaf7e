import { useCallback } from 'react';

import { useToolParameters, type ToolParameters } from '../framework/useToolParameters';

export interface RotateParameters {
  /** Unnormalised: the buttons add or take 90 as often as the user clicks. */
  angle: number;
}

export const defaultRotateParameters: RotateParameters = { angle: 0 };

export const ROTATE_ENDPOINT_KEY = 'rotate-pdf';

/** The angle the server receives: within 0..359. */
export function normalisedAngle(angle: number): number {
  return ((angle % 360) + 360) % 360;
}

export function validateRotateParameters(parameters: RotateParameters): boolean {
  return Number.isInteger(parameters.angle) && parameters.angle % 90 === 0;
}

export function useRotateParameters(): ToolParameters<RotateParameters> & {
  rotateClockwise: () => void;
  rotateAnticlockwise: () => void;
} {
  const state = useToolParameters({
    defaultParameters: defaultRotateParameters,
    endpointName: ROTATE_ENDPOINT_KEY,
    validateFn: validateRotateParameters,
  });
  const { parameters, updateParameter } = state;
  const rotateClockwise = useCallback(
    () => updateParameter('angle', parameters.angle + 90),
    [parameters.angle, updateParameter],
  );
  const rotateAnticlockwise = useCallback(
    () => updateParameter('angle', parameters.angle - 90),
    [parameters.angle, updateParameter],
  );
  return { ...state, rotateClockwise, rotateAnticlockwise };
}
