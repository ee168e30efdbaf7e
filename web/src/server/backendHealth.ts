import { useSyncExternalStore } from 'react';

import { translate } from '../i18n/translate';
import { getBackendStatus, subscribeBackendStatus, type BackendStatus } from './backendStatus';

export function useBackendStatus(): BackendStatus {
  return useSyncExternalStore(subscribeBackendStatus, getBackendStatus);
}

export interface BackendHealth {
  isOnline: boolean;
  message: string | null;
  error: string | null;
}

/** What tool panels show about the server; run buttons are disabled while offline. */
export function backendHealth(status: BackendStatus): BackendHealth {
  switch (status.status) {
    case 'healthy':
      return { isOnline: true, message: null, error: null };
    case 'starting':
      return {
        isOnline: false,
        message: translate('backendHealth.starting', 'Backend starting up...'),
        error: null,
      };
    case 'unhealthy':
      return {
        isOnline: false,
        message: translate('backendHealth.unavailable', 'Backend is unavailable'),
        error: status.error,
      };
  }
}

export function useBackendHealth(): BackendHealth {
  return backendHealth(useBackendStatus());
}
