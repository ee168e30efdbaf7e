import { Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { PageSelectionTips } from '../pageSelection/PageSelectionTips';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';
import { extractPagesOperationConfig } from './operation';
import { REARRANGE_ENDPOINT_KEY } from '../reorganizePages/operation';
import ExtractPagesSettings from './Settings';

export default function ExtractPagesPanel(props: ToolPanelProps) {
  const { t } = useTranslation();
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="extractPages"
      config={extractPagesOperationConfig}
      endpointName={REARRANGE_ENDPOINT_KEY}
      Settings={ExtractPagesSettings}
      texts={{
        settings: t('extractPages.settings', 'Pages'),
        submit: t('extractPages.submit', 'Extract pages'),
        results: t('extractPages.results', 'Extracted pages'),
        tooltip: (
          <Stack gap="xs">
            <Text size="sm">
              {t(
                'extractPages.tooltip',
                'Choose the pages to keep; each file becomes a new version with only those pages.',
              )}
            </Text>
            <PageSelectionTips />
          </Stack>
        ),
      }}
    />
  );
}
