import { NumberInput, Select, Stack, Switch } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { AutomationSettingsProps } from '../../services/toolRegistry/types';
import { defaultAutoRotateParameters, readThreshold, type AutoRotateParameters } from './operation';

/** Auto Rotate as an automation step: how pages are read, and how sure a turn must be. */
export default function AutoRotateAutomationSettings({
  parameters,
  onParameterChange,
  disabled,
}: AutomationSettingsProps) {
  const { t } = useTranslation();
  const values = { ...defaultAutoRotateParameters, ...(parameters as Partial<AutoRotateParameters>) };
  return (
    <Stack gap="sm">
      <Select
        label={t('autoRotate.automation.detectionMode', 'Detection method')}
        value={values.detectionMode}
        allowDeselect={false}
        disabled={disabled}
        onChange={(value) => value && onParameterChange('detectionMode', value)}
        data={[
          { value: 'auto', label: t('autoRotate.automation.modes.auto', 'Auto') },
          { value: 'text', label: t('autoRotate.automation.modes.text', 'Text only') },
          { value: 'osd', label: t('autoRotate.automation.modes.osd', 'OCR only') },
        ]}
      />
      <NumberInput
        label={t('autoRotate.automation.confidenceThreshold', 'Confidence threshold')}
        value={values.confidenceThreshold}
        min={0}
        step={1}
        disabled={disabled}
        onChange={(value) => onParameterChange('confidenceThreshold', readThreshold(value))}
      />
      <Switch
        label={t('autoRotate.automation.inferUndetected', 'Rotate low confidence pages to match')}
        checked={values.inferUndetected}
        disabled={disabled}
        onChange={(event) => onParameterChange('inferUndetected', event.currentTarget.checked)}
      />
    </Stack>
  );
}
