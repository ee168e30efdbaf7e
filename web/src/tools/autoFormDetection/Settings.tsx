import { Badge, Group, SegmentedControl, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import type { AutoFormDetectionParameters, Sensitivity } from './operation';

export default function AutoFormDetectionSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<AutoFormDetectionParameters>) {
  const { t } = useTranslation();
  const hints: Record<Sensitivity, string> = {
    low: t('autoFormDetection.hint.low', 'Only very confident matches - fewer fields, fewer mistakes.'),
    balanced: t('autoFormDetection.hint.balanced', 'Recommended for most forms.'),
    high: t('autoFormDetection.hint.high', 'Finds more fields, but may add some where none belong.'),
  };
  return (
    <Stack gap="sm">
      <Stack gap={4}>
        <Text size="sm" fw={500}>
          {t('autoFormDetection.finds', 'Finds and makes fillable')}
        </Text>
        <Group gap={4}>
          <Badge variant="light">{t('autoFormDetection.chip.text', 'Text fields')}</Badge>
          <Badge variant="light">{t('autoFormDetection.chip.checkbox', 'Checkboxes')}</Badge>
          <Badge variant="light">{t('autoFormDetection.chip.signature', 'Signatures')}</Badge>
        </Group>
      </Stack>
      <Stack gap={4}>
        <Text size="sm" fw={500}>
          {t('autoFormDetection.sensitivity', 'Detection sensitivity')}
        </Text>
        <SegmentedControl
          fullWidth
          size="xs"
          disabled={disabled}
          value={parameters.sensitivity}
          onChange={(value) => onParameterChange('sensitivity', value as Sensitivity)}
          data={[
            { value: 'low', label: t('autoFormDetection.strict', 'Strict') },
            { value: 'balanced', label: t('autoFormDetection.balanced', 'Balanced') },
            { value: 'high', label: t('autoFormDetection.thorough', 'Thorough') },
          ]}
        />
        <Text size="xs" c="dimmed">
          {hints[parameters.sensitivity] ?? hints.balanced}
        </Text>
      </Stack>
    </Stack>
  );
}
