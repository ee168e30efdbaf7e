import { Button, Center, Stack, Text, Title } from '@mantine/core';
import type { ErrorInfo, ReactNode } from 'react';
import { ErrorBoundary, type FallbackProps } from 'react-error-boundary';
import { useTranslation } from 'react-i18next';

/** Everything that helps to understand a rendering failure, in one console entry. */
export function logRenderingFailure(error: unknown, info: ErrorInfo): void {
  const failure = error instanceof Error ? error : new Error(String(error));
  console.error('[ErrorBoundary] Rendering failed', {
    error: failure,
    name: failure.name,
    message: failure.message,
    stack: failure.stack,
    componentStack: info.componentStack,
    url: {
      href: window.location.href,
      pathname: window.location.pathname,
      search: window.location.search,
      hash: window.location.hash,
    },
    time: new Date().toISOString(),
    userAgent: navigator.userAgent,
  });
}

function Fallback({ resetErrorBoundary }: FallbackProps) {
  const { t } = useTranslation();
  return (
    <Center mih="100vh" role="alert">
      <Stack align="center">
        <Title order={2}>{t('errorBoundary.title', 'Something went wrong')}</Title>
        <Text c="dimmed">{t('errorBoundary.body', 'This part of the application stopped working.')}</Text>
        <Button onClick={resetErrorBoundary}>{t('errorBoundary.tryAgain', 'Try Again')}</Button>
      </Stack>
    </Center>
  );
}

export function FrameErrorBoundary({ children }: { children: ReactNode }) {
  return (
    <ErrorBoundary FallbackComponent={Fallback} onError={logRenderingFailure}>
      {children}
    </ErrorBoundary>
  );
}
