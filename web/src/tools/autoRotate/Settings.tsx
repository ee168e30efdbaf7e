import { NumberInput, Select, Stack, Switch } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import { readThreshold, type AutoRotateParameters } from './operation';

export default function AutoRotateSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<AutoRotateParameters>) {
  const { t } = useTranslation();
  return (
    <Stack gap="sm">
      <Select
        label={t('autoRotate.detectionMode', 'Detection method')}
        value={parameters.detectionMode}
        allowDeselect={false}
        disabled={disabled}
        onChange={(value) =>
          value && onParameterChange('detectionMode', value as AutoRotateParameters['detectionMode'])
        }
        data={[
          { value: 'auto', label: t('autoRotate.modes.auto', 'Automatic') },
          { value: 'text', label: t('autoRotate.modes.text', 'Text only') },
          { value: 'osd', label: t('autoRotate.modes.osd', 'OCR only') },
        ]}
      />
      <NumberInput
        label={t('autoRotate.confidenceThreshold', 'Confidence threshold')}
        value={parameters.confidenceThreshold}
        min={0}
        disabled={disabled}
        onChange={(value) => onParameterChange('confidenceThreshold', readThreshold(value))}
      />
      <Switch
        label={t('autoRotate.inferUndetected', 'Turn undetected pages like the rest of the document')}
        checked={parameters.inferUndetected}
        disabled={disabled}
        onChange={(event) => onParameterChange('inferUndetected', event.currentTarget.checked)}
      />
    </Stack>
  );
}
