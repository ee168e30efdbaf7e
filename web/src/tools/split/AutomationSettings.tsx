import { Select, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { AutomationSettingsProps } from '../../services/toolRegistry/types';
import { splitMethodOptions } from './methods';
import { SplitMethodSettings } from './MethodSettings';
import { splitOperationConfig, type SplitParameters } from './operation';

/** Split as an automation step: the method first, then that method's fields under "Settings". */
export default function SplitAutomationSettings({
  parameters,
  onParameterChange,
  disabled,
}: AutomationSettingsProps) {
  const { t } = useTranslation();
  const values = { ...splitOperationConfig.defaultParameters, ...(parameters as Partial<SplitParameters>) };
  return (
    <Stack gap="sm">
      <Select
        label={t('split.automation.method', 'Choose Method')}
        placeholder={t('split.automation.methodPlaceholder', 'Select a split method')}
        value={values.method === '' ? null : values.method}
        disabled={disabled}
        onChange={(value) => onParameterChange('method', value ?? '')}
        data={splitMethodOptions(t)}
      />
      {values.method !== '' && (
        <Stack gap="xs">
          <Text size="sm" fw={500}>
            {t('split.automation.settings', 'Settings')}
          </Text>
          <SplitMethodSettings
            parameters={values}
            disabled={disabled}
            onParameterChange={(key, value) => onParameterChange(key, value)}
          />
        </Stack>
      )}
    </Stack>
  );
}
