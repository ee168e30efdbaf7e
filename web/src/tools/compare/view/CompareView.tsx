import { Center, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { useCompareState } from '../compareStore';
import { statusText } from '../statusText';
import { PixelCompareView } from './PixelCompareView';
import { TextCompareView } from './TextCompareView';

/** The "Compare view" workbench: the result of the last comparison, or where the run stands. */
export function CompareView() {
  const { t } = useTranslation();
  const state = useCompareState();
  const { result } = state;
  if (result?.mode === 'text') return <TextCompareView result={result} />;
  if (result?.mode === 'pixel') return <PixelCompareView result={result} />;
  return (
    <Center h="100%" data-testid="compare-view-empty">
      <Stack align="center" gap="xs">
        <Text fw={600}>{t('compare.view.title', 'Compare')}</Text>
        <Text size="sm" c="dimmed">
          {state.status === 'idle'
            ? t(
                'compare.view.empty',
                'Choose the original and the edited PDF in the panel, then press Compare.',
              )
            : statusText(state.status)}
        </Text>
        {state.errorMessage && (
          <Text size="sm" c="red">
            {state.errorMessage}
          </Text>
        )}
      </Stack>
    </Center>
  );
}
