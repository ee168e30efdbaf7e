import { useMemo, type ReactNode } from 'react';

import { registryEndpointKeys } from './availability';
import { RegistryValueProvider } from './RegistryValueProvider';
import type { ToolRegistry } from './types';
import { useEndpointAvailability } from './useEndpointAvailability';

/** The tools this build offers. */
function useBuiltRegistry(): ToolRegistry {
  return useMemo(() => ({}), []);
}

/** Builds the registry once per page and provides it with the server's availability. */
export function ToolRegistryProvider({ children }: { children: ReactNode }) {
  const registry = useBuiltRegistry();
  const keys = useMemo(() => registryEndpointKeys(registry), [registry]);
  const availability = useEndpointAvailability(keys);
  return (
    <RegistryValueProvider
      registry={registry}
      endpointAvailability={availability.map}
      availabilityLoading={availability.loading}
    >
      {children}
    </RegistryValueProvider>
  );
}
