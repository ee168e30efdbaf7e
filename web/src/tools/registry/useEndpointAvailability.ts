import { useQuery } from '@tanstack/react-query';

import { apiClient } from '../../server/apiClient';
import type { EndpointAvailabilityMap } from './types';

export interface EndpointAvailabilityState {
  map: EndpointAvailabilityMap | null;
  loading: boolean;
}

async function fetchEndpointAvailability(): Promise<EndpointAvailabilityMap> {
  const reply = await apiClient.get<EndpointAvailabilityMap>('/api/v1/config/endpoints-availability', {
    suppressErrorToast: true,
    skipAuthRedirect: true,
  });
  return reply.data && typeof reply.data === 'object' ? reply.data : {};
}

/**
 * The server's availability map, asked once per page and only when some tool
 * depends on an endpoint. A failed request counts as every key enabled.
 */
export function useEndpointAvailability(keys: readonly string[]): EndpointAvailabilityState {
  const enabled = keys.length > 0;
  const query = useQuery({
    queryKey: ['editor', 'endpointsAvailability'],
    queryFn: fetchEndpointAvailability,
    enabled,
    retry: false,
    staleTime: Infinity,
    gcTime: Infinity,
  });
  if (!enabled) return { map: {}, loading: false };
  if (query.isError) return { map: {}, loading: false };
  return { map: query.data ?? null, loading: query.isPending };
}
