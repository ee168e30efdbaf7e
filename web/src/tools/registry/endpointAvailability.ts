import { useSyncExternalStore } from 'react';

import { apiClient } from '../../server/apiClient';
import type { EndpointAvailabilityMap } from '../../services/toolRegistry/availability';

/**
 * The server's endpoint availability map, asked once per page. A failed or
 * refused answer counts as every endpoint enabled: the server is the one that
 * refuses a run, and an unreachable map must not hide every tool.
 */
let map: EndpointAvailabilityMap | null = null;
let pending: Promise<EndpointAvailabilityMap> | null = null;
const listeners = new Set<() => void>();

export function loadEndpointAvailability(): Promise<EndpointAvailabilityMap> {
  pending ??= apiClient
    .get<unknown>('/api/v1/config/endpoints-availability', {
      suppressErrorToast: true,
      skipAuthRedirect: true,
    })
    .then(
      (reply) =>
        reply.data && typeof reply.data === 'object' && !Array.isArray(reply.data)
          ? (reply.data as EndpointAvailabilityMap)
          : {},
      () => ({}),
    )
    .then((loaded) => {
      map = loaded;
      listeners.forEach((listener) => listener());
      return loaded;
    });
  return pending;
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

const NOTHING_ASKED: EndpointAvailabilityMap = {};

/**
 * The map, or null while it loads (every tool then counts as available). A
 * registry without endpoint keys does not ask and reads an empty map.
 */
export function useEndpointAvailability(ask = true): EndpointAvailabilityMap | null {
  const current = useSyncExternalStore(subscribe, () => map);
  if (!ask) return NOTHING_ASKED;
  if (current === null) void loadEndpointAvailability();
  return current;
}

const endpointChecks = new Map<string, Promise<boolean>>();

/**
 * A panel's own check of its endpoint key: silent, kept until the page reloads,
 * and enabled when the check itself fails.
 */
export function isEndpointEnabled(endpoint: string): Promise<boolean> {
  let check = endpointChecks.get(endpoint);
  if (!check) {
    check = apiClient
      .get<unknown>(`/api/v1/config/endpoint-enabled?endpoint=${encodeURIComponent(endpoint)}`, {
        suppressErrorToast: true,
      })
      .then(
        (reply) => reply.data !== false,
        () => true,
      );
    endpointChecks.set(endpoint, check);
  }
  return check;
}

export function resetEndpointAvailabilityForTests(): void {
  map = null;
  pending = null;
  endpointChecks.clear();
}
