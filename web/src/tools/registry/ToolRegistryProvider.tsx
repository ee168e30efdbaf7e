import { useMemo, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import { buildToolRegistry } from './buildToolRegistry';
import { useEndpointAvailability } from './endpointAvailability';
import { registryEndpointKeys } from './registryAvailability';
import { RegistryValueProvider } from './RegistryValueProvider';
import type { ToolRegistry } from '../../services/toolRegistry/types';

/** The tools this build offers, their texts in the current language. */
function useBuiltRegistry(): ToolRegistry {
  const { i18n } = useTranslation();
  const language = i18n.language;
  // eslint-disable-next-line react-hooks/exhaustive-deps -- the texts are looked up again per language
  return useMemo(() => buildToolRegistry(), [language]);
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
