import { createSeam } from '../../lib/createSeam';

/** Settings handed to an open tool panel from outside it (a guided tour fills them in to show them). */
export interface ParameterRequest {
  toolId: string;
  values: Record<string, unknown>;
}

export const parameterRequestSeam = createSeam<ParameterRequest | null>(null);

export function requestToolParameters(toolId: string, values: Record<string, unknown>): void {
  parameterRequestSeam.set({ toolId, values });
}
