import { overlayParameters, type Parameters } from './params';
import type { AutomationTool } from './types';

interface Validating {
  defaultParameters?: unknown;
  validateParams?: (parameters: never) => boolean;
}

export const REQUIRED_SETTINGS_MISSING = 'Fill in the required settings.';

function filled(value: unknown): boolean {
  return typeof value === 'string' && value !== '';
}

/**
 * Whether a step can do its job with these parameters: the tool's own check
 * passes, and an encryption step has a password to encrypt with (without one
 * the server answers the file unencrypted, and the chain would claim otherwise).
 */
export function stepIsReady(
  operation: string,
  tool: AutomationTool | undefined,
  parameters: unknown,
): boolean {
  const config = (tool?.operationConfig ?? null) as Validating | null;
  if (!config) return true;
  const effective: Parameters = overlayParameters(config.defaultParameters, parameters);
  try {
    if (config.validateParams && !config.validateParams(effective as never)) return false;
  } catch {
    return false;
  }
  if (operation === 'addPassword') return filled(effective.password) || filled(effective.ownerPassword);
  return true;
}
