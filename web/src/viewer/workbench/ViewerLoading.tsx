// What shows while the pages are not there yet, with a hint when that takes unusually long.
import { Center, Loader, Stack, Text } from '@mantine/core';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

/** After this long still loading, the user is told where to look. */
export const SLOW_LOADING_MS = 15_000;

export function ViewerLoading() {
  const { t } = useTranslation();
  const [slow, setSlow] = useState(false);
  useEffect(() => {
    const timer = window.setTimeout(() => setSlow(true), SLOW_LOADING_MS);
    return () => window.clearTimeout(timer);
  }, []);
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
