import { useMemo, type ReactNode } from 'react';

import { useEndpointAvailability } from './endpointAvailability';
import { builtToolRegistry } from './builtRegistry';
import { registryEndpointKeys } from './registryAvailability';
import { RegistryValueProvider } from './RegistryValueProvider';
import type { ToolRegistry } from './types';

/** The tools this build offers. */
function useBuiltRegistry(): ToolRegistry {
  return useMemo(() => builtToolRegistry(), []);
}

/** Builds the registry once per page and provides it with the server's availability. */
export function ToolRegistryProvider({ children }: { children: ReactNode }) {
  const registry = useBuiltRegistry();
  const asksServer = useMemo(() => registryEndpointKeys(registry).length > 0, [registry]);
  const map = useEndpointAvailability(asksServer);
  return (
    <RegistryValueProvider registry={registry} endpointAvailability={map} availabilityLoading={map === null}>
      {children}
    </RegistryValueProvider>
  );
}
