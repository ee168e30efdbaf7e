// What shows while the pages are not there yet, with a hint when that takes unusually long.
import { Center, Loader, Stack, Text } from '@mantine/core';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

/** After this long still loading, the user is told where to look. */
export const SLOW_LOADING_MS = 15_000;

/** With the engine already running only the file opens, which is usually too quick to announce. */
export const FILE_LOADING_QUIET_MS = 400;

export function ViewerLoading({ engineReady = false }: { engineReady?: boolean }) {
  const { t } = useTranslation();
  const [slow, setSlow] = useState(false);
  const [shown, setShown] = useState(!engineReady);
  useEffect(() => {
    if (engineReady) {
      const timer = window.setTimeout(() => setShown(true), FILE_LOADING_QUIET_MS);
      return () => window.clearTimeout(timer);
    }
    const timer = window.setTimeout(() => setSlow(true), SLOW_LOADING_MS);
    return () => window.clearTimeout(timer);
  }, [engineReady]);
  if (!shown) return null;
  if (engineReady) {
    return (
      <Center h="100%">
        <Stack align="center" gap="xs" role="status">
          <Loader />
          <Text size="sm">{t('viewer.loadingFile', 'Loading file…')}</Text>
        </Stack>
      </Center>
    );
  }
  return (
    <Center h="100%">
      <Stack align="center" gap="xs" maw={480} role="status">
        <Loader />
        <Text size="sm">{t('viewer.loading', 'Loading PDF Engine...')}</Text>
        {slow && (
          <Text size="sm" c="orange" ta="center">
            {t(
              'viewer.loadingSlow',
              'PDF engine initialization is taking longer than expected. Please check your browser WebAssembly and Worker settings, or reload the page.',
            )}
          </Text>
        )}
      </Stack>
    </Center>
  );
}
