import { useQuery, useQueryClient } from '@tanstack/react-query';
import { isAxiosError } from './httpErrors';
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';

import { apiClient } from './apiClient';

/** The server's application configuration; an absent field means the using screen's default. */
export interface AppConfig {
  languages?: string[];
  defaultLocale?: string;
  defaultHideUnavailableTools?: boolean;
  defaultHideUnavailableConversions?: boolean;
  enableEasterEggs?: boolean;
  appNameNavbar?: string;
  enableLogin?: boolean;
  showSettingsWhenNoLogin?: boolean;
  storageEnabled?: boolean;
  storageSharingEnabled?: boolean;
  storageShareLinksEnabled?: boolean;
  frontendUrl?: string;
  enableMobileScanner?: boolean;
  mobileScannerConvertToPdf?: boolean;
  mobileScannerImageResolution?: 'full' | 'reduced';
  mobileScannerPageFormat?: 'A4' | 'letter' | 'keep';
  mobileScannerStretchToFit?: boolean;
  [field: string]: unknown;
}

interface AppConfigContextValue {
  config: AppConfig | null;
  loading: boolean;
  error: string | null;
  refetch: () => Promise<void>;
}

const AppConfigContext = createContext<AppConfigContextValue | null>(null);

export const APP_CONFIG_QUERY_KEY = ['editor', 'appConfig'] as const;
const SIGN_IN_PATHS = ['/login', '/signup', '/auth/', '/invite/'];
const INITIAL_RETRY_DELAY_MS = 1_000;

function onSignInPage(): boolean {
  return SIGN_IN_PATHS.some((path) => window.location.pathname.includes(path));
}

export async function fetchAppConfig(): Promise<AppConfig> {
  try {
    const reply = await apiClient.get<AppConfig>('/api/v1/config/app-config', {
      suppressErrorToast: true,
      skipAuthRedirect: true,
    });
    return reply.data;
  } catch (error) {
    if (isAxiosError(error) && error.response?.status === 401) return { enableLogin: true };
    throw error;
  }
}

function worthRetrying(error: unknown): boolean {
  const status = isAxiosError(error) ? error.response?.status : undefined;
  return status === undefined || status >= 500;
}

interface Props {
  children: ReactNode;
  initialConfig?: AppConfig | null;
  maxRetries?: number;
  onConfigLoaded?: (config: AppConfig) => void;
}

export function AppConfigProvider({ children, initialConfig = null, maxRetries = 0, onConfigLoaded }: Props) {
  const queryClient = useQueryClient();
  const [forced, setForced] = useState(false);
  const query = useQuery({
    queryKey: APP_CONFIG_QUERY_KEY,
    queryFn: fetchAppConfig,
    staleTime: Infinity,
    enabled: forced || !onSignInPage(),
    retry: (failureCount, error) => worthRetrying(error) && failureCount <= maxRetries,
    retryDelay: (attempt) => INITIAL_RETRY_DELAY_MS * 2 ** attempt,
  });

  useEffect(() => {
    if (query.data) onConfigLoaded?.(query.data);
  }, [query.data, onConfigLoaded]);

  useEffect(() => {
    if (query.error) console.error('[AppConfig] Failed to fetch app config:', query.error);
  }, [query.error]);

  const refetch = useCallback(async () => {
    setForced(true);
    await queryClient.fetchQuery({ queryKey: APP_CONFIG_QUERY_KEY, queryFn: fetchAppConfig, staleTime: 0 });
  }, [queryClient]);

  const value = useMemo<AppConfigContextValue>(() => {
    const fallback = onSignInPage() || query.error ? { enableLogin: true } : null;
    const error = query.error ? query.error.message || 'Unknown error occurred' : null;
    return { config: query.data ?? initialConfig ?? fallback, loading: query.isLoading, error, refetch };
  }, [query.data, query.error, query.isLoading, initialConfig, refetch]);

  return <AppConfigContext.Provider value={value}>{children}</AppConfigContext.Provider>;
}

export function useAppConfig(): AppConfigContextValue {
  const context = useContext(AppConfigContext);
  if (!context) throw new Error('useAppConfig must be used within AppConfigProvider');
  return context;
}
