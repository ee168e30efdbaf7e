import { Stack, Switch, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { tableText } from '../shared/tableText';
import type { ToolSettingsProps } from '../shared/settingsProps';
import { SANITIZE_OPTIONS, type SanitizeParameters } from './parameters';

export default function SanitizeSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<SanitizeParameters>) {
  const { t } = useTranslation();
  return (
    <Stack gap="sm">
      <Text size="sm" c="dimmed">
        {t(
          'sanitize.note',
          'Select the elements you want to remove from the PDF. At least one option must be selected.',
        )}
      </Text>
      {SANITIZE_OPTIONS.map((option) => (
        <Switch
          key={option.key}
          label={tableText(`sanitize.options.${option.key}.label`, option.label)}
          description={tableText(`sanitize.options.${option.key}.desc`, option.desc)}
          disabled={disabled}
          checked={parameters[option.key]}
          onChange={(event) => onParameterChange(option.key, event.currentTarget.checked)}
        />
      ))}
    </Stack>
  );
}
