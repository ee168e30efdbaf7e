// The one data query behind the sign menu (every 60 s while the page is visible,
// and on focus) and the signing workspace (every 15 s while open).
import { useQuery } from '@tanstack/react-query';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useAppConfig } from '../server/AppConfigProvider';
import { showToast } from '../ui/toasts/toastStore';
import { fetchSigningLists } from './signingApi';
import { mergeSigningItems, type SigningItem } from './signingItems';

export const SIGNING_QUERY_KEY = ['signing', 'items'] as const;
export const MENU_REFRESH_MS = 60_000;
export const WORKSPACE_REFRESH_MS = 15_000;

function usePageVisible(): boolean {
  const [visible, setVisible] = useState(() => typeof document === 'undefined' || !document.hidden);
  useEffect(() => {
    const update = () => setVisible(!document.hidden);
    document.addEventListener('visibilitychange', update);
    return () => document.removeEventListener('visibilitychange', update);
  }, []);
  return visible;
}

// Warned once per failing stretch, whichever view asked.
let warned = false;

export function useSigningData(refreshMs: number = MENU_REFRESH_MS) {
  const { t } = useTranslation();
  const { config } = useAppConfig();
  const enabled = config?.storageGroupSigningEnabled === true;
  const visible = usePageVisible();
  const query = useQuery({
    queryKey: SIGNING_QUERY_KEY,
    queryFn: fetchSigningLists,
    enabled,
    refetchInterval: visible ? refreshMs : false,
    refetchOnWindowFocus: true,
    retry: false,
  });
  const failed = query.isError;
  const shown = useRef(false);
  useEffect(() => {
    if (!failed) {
      if (query.isSuccess) warned = false;
      return;
    }
    if (warned || shown.current) return;
    warned = true;
    shown.current = true;
    showToast({
      alertType: 'warning',
      title: t('certSign.fetchFailed', 'Failed to load signing data'),
      durationMs: 2_500,
    });
  }, [failed, query.isSuccess, t]);
  const items: SigningItem[] = useMemo(
    () => (query.data ? mergeSigningItems(query.data.requests, query.data.sessions) : []),
    [query.data],
  );
  return { enabled, items, loading: query.isLoading, refetch: query.refetch };
}
