import { Button, Group, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';

import { SettingsBlock } from '../../settings/SettingsBlock';
import { takeSettingsOrigin } from '../../settings/settingsOrigin';
import { startTour } from './TourOrchestrationProvider';

// The settings page has to be gone before the tour looks for what it highlights.
const START_AFTER_CLOSE_MS = 300;

/** The About section's tours: the tools tour (the administrators' one is not offered). */
export default function ToursBlock() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  return (
    <div data-tour="tours-block">
      <SettingsBlock id="tours" title={t('settings.about.tours', 'Tours')}>
        <Group justify="space-between" wrap="nowrap" align="center">
          <Stack gap={2}>
            <Text fw={500}>{t('onboarding.toolsTour', 'Tools Tour')}</Text>
            <Text size="sm" c="dimmed">
              {t(
                'onboarding.toolsTourDescription',
                'Walk through uploading files, picking a tool, and reviewing results.',
              )}
            </Text>
          </Stack>
          <Button
            variant="light"
            data-testid="start-tools-tour"
            onClick={() => {
              void navigate(takeSettingsOrigin(), { replace: true });
              window.setTimeout(() => startTour('tools'), START_AFTER_CLOSE_MS);
            }}
          >
            {t('onboarding.start', 'Start')}
          </Button>
        </Group>
      </SettingsBlock>
    </div>
  );
}
