import { useMemo, type ReactNode } from 'react';

import { useBackendStatus } from '../../server/backendHealth';
import { usePreferences } from '../../ui/preferences/PreferencesProvider';
import { buildToolRegistryValue } from './buildToolRegistryValue';
import { ToolRegistryContext } from '../../services/toolRegistry/toolRegistryContext';
import type { EndpointAvailabilityMap, ToolRegistry } from '../../services/toolRegistry/types';

interface Props {
  registry: ToolRegistry;
  endpointAvailability: EndpointAvailabilityMap | null;
  availabilityLoading: boolean;
  children: ReactNode;
}

/** Offers a registry with its availability; the hiding preference decides what is shown. */
export function RegistryValueProvider({
  registry,
  endpointAvailability,
  availabilityLoading,
  children,
}: Props) {
  const { preferences } = usePreferences();
  const hideUnavailableTools = preferences.hideUnavailableTools;
  const serverNotInstalled = useBackendStatus().notInstalled === true;
  const value = useMemo(
    () =>
      buildToolRegistryValue({
        registry,
        endpointAvailability,
        availabilityLoading,
        hideUnavailableTools,
        serverNotInstalled,
      }),
    [registry, endpointAvailability, availabilityLoading, hideUnavailableTools, serverNotInstalled],
  );
  return <ToolRegistryContext.Provider value={value}>{children}</ToolRegistryContext.Provider>;
}
