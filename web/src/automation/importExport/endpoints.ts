import { toolOf } from '../lookup';
import type { Parameters } from '../params';
import type { AutomationRegistry } from '../types';

type Endpoint = string | ((parameters: Parameters) => string | null) | null | undefined;

export function endpointOfConfig(config: unknown): Endpoint {
  return (config as { endpoint?: Endpoint } | null)?.endpoint;
}

/** The server path a step goes to; null when its tool is unknown, has none, or its rule fails. */
export function stepEndpoint(
  registry: AutomationRegistry,
  operation: string,
  parameters: Parameters,
): string | null {
  const endpoint = endpointOfConfig(toolOf(registry, operation)?.operationConfig);
  try {
    const path = typeof endpoint === 'function' ? endpoint(parameters) : endpoint;
    return typeof path === 'string' && path !== '' ? path : null;
  } catch {
    return null;
  }
}
