import { Button, Group, Stack, Text } from '@mantine/core';
import { useQuery } from '@tanstack/react-query';
import { lazy, Suspense, useState } from 'react';
import { ErrorBoundary } from 'react-error-boundary';
import { useTranslation } from 'react-i18next';

import { apiClient } from '../../server/apiClient';
import { useAppConfig } from '../../server/AppConfigProvider';
import {
  ACCEPTED_KEY,
  noticeIdentity,
  shouldAskForNotice,
  shouldShowNotice,
  TOKEN_KEY,
  type LoginDisclaimer,
} from './loginNotice';
import { LazyModal } from '../../ui/shared/LazyModal';

// The notice is rare: its text's reader and scroll area load only when one is shown.
const NoticeText = lazy(() => import('./NoticeText'));

function readStorage(kind: 'localStorage' | 'sessionStorage', key: string): string | null {
  try {
    return window[kind].getItem(key);
  } catch {
    return null;
  }
}

// Acceptance outlives a blocked session storage in memory, for this page.
let acceptedInMemory: string | null = null;

function rememberAcceptance(identity: string): void {
  acceptedInMemory = identity;
  try {
    window.sessionStorage.setItem(ACCEPTED_KEY, identity);
  } catch {
    // Kept in memory only.
  }
}

async function fetchDisclaimer(language: string): Promise<LoginDisclaimer | null> {
  try {
    const reply = await apiClient.get<LoginDisclaimer>('/api/v1/config/login-disclaimer', {
      params: { lang: language },
      suppressErrorToast: true,
      skipAuthRedirect: true,
    });
    return reply.data && typeof reply.data === 'object' ? reply.data : null;
  } catch {
    return null;
  }
}

/** The administrator's notice, accepted once per session and identity before the application is used. */
export function LoginNotice() {
  const { t, i18n } = useTranslation();
  const { config, loading } = useAppConfig();
  const signInEnabled = config?.enableLogin === true;
  const token = readStorage('localStorage', TOKEN_KEY);
  const ask = !loading && config !== null && shouldAskForNotice(signInEnabled, token !== null);
  const { data } = useQuery({
    queryKey: ['editor', 'loginDisclaimer', i18n.language],
    queryFn: () => fetchDisclaimer(i18n.language),
    enabled: ask,
    retry: false,
    staleTime: Infinity,
  });
  const identity = noticeIdentity(signInEnabled, token, null);
  const [accepted, setAccepted] = useState(
    () => acceptedInMemory ?? readStorage('sessionStorage', ACCEPTED_KEY),
  );
  const opened = ask && shouldShowNotice(data ?? null, signInEnabled, identity, accepted);

  const decline = () => {
    if (signInEnabled) {
      try {
        window.localStorage.removeItem(TOKEN_KEY);
      } catch {
        // Signing out may fail; the sign-in page follows anyway.
      }
      window.location.assign('/login');
    } else {
      // The shell keeps its window open; a reload asks again.
      window.location.reload();
    }
  };

  const failed = (
    <Stack>
      <Text>{t('loginAgreementLoadFailed', 'The login agreement could not be loaded.')}</Text>
      <Group justify="flex-end">
        <Button variant="default" onClick={decline}>
          {t('loginAgreementDecline', 'Decline')}
        </Button>
        <Button onClick={() => window.location.reload()}>{t('loginAgreementRetry', 'Retry')}</Button>
      </Group>
    </Stack>
  );

  return (
    <LazyModal
      opened={opened}
      onClose={() => undefined}
      withCloseButton={false}
      closeOnEscape={false}
      closeOnClickOutside={false}
      centered
      size="lg"
      title={t('loginAgreementTitle', 'Login Agreement')}
    >
      <ErrorBoundary fallback={failed}>
        <Stack>
          <Suspense fallback={null}>
            <NoticeText content={data?.content ?? ''} />
          </Suspense>
          <Text size="sm" c="dimmed">
            {t('loginAgreementProvider', 'This notice is provided by your administrator, not Vasten Quire')}
          </Text>
          <Group justify="flex-end">
            <Button variant="default" onClick={decline}>
              {t('loginAgreementDecline', 'Decline')}
            </Button>
            <Button
              onClick={() => {
                rememberAcceptance(identity);
                setAccepted(identity);
              }}
            >
              {t('loginAgreementAccept', 'Accept')}
            </Button>
          </Group>
        </Stack>
      </ErrorBoundary>
    </LazyModal>
  );
}
