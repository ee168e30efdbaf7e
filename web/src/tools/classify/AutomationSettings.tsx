import { Switch } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { AutomationSettingsProps } from '../../services/toolRegistry/types';

export default function ClassifyAutomationSettings({
  parameters,
  onParameterChange,
  disabled,
}: AutomationSettingsProps) {
  const { t } = useTranslation();
  return (
    <Switch
      label={t('classify.reclassify', 'Classify again when a label is already present')}
      disabled={disabled}
      checked={Boolean(parameters.reclassify)}
      onChange={(event) => onParameterChange('reclassify', event.currentTarget.checked)}
    />
  );
}
