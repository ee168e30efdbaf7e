import { useCallback, useMemo, useState } from 'react';

export interface ToolParameters<P> {
  parameters: P;
  setParameters: (parameters: P) => void;
  updateParameter: <K extends keyof P>(key: K, value: P[K]) => void;
  resetParameters: () => void;
  validateParameters: () => boolean;
  getEndpointName: () => string;
}

export interface ToolParametersOptions<P> {
  defaultParameters: P;
  endpointName: string | ((parameters: P) => string);
  validateFn?: (parameters: P) => boolean;
}

/** A panel's parameter state: defaults, single-key updates, validity and the endpoint key. */
export function useToolParameters<P>({
  defaultParameters,
  endpointName,
  validateFn,
}: ToolParametersOptions<P>): ToolParameters<P> {
  const [parameters, setParameters] = useState<P>(defaultParameters);
  const updateParameter = useCallback(<K extends keyof P>(key: K, value: P[K]) => {
    setParameters((current) => ({ ...current, [key]: value }));
  }, []);
  const resetParameters = useCallback(() => setParameters(defaultParameters), [defaultParameters]);
  return useMemo(
    () => ({
      parameters,
      setParameters,
      updateParameter,
      resetParameters,
      validateParameters: () => (validateFn ? validateFn(parameters) : true),
      getEndpointName: () => (typeof endpointName === 'function' ? endpointName(parameters) : endpointName),
    }),
    [parameters, updateParameter, resetParameters, validateFn, endpointName],
  );
}
