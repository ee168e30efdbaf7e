import { Switch } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import type { AutoRenameParameters } from './operation';

export default function AutoRenameSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<AutoRenameParameters>) {
  const { t } = useTranslation();
  return (
    <Switch
      label={t('autoRename.useFirstTextAsFallback', 'Use the first text as the name when no title is found')}
      disabled={disabled}
      checked={parameters.useFirstTextAsFallback}
      onChange={(event) => onParameterChange('useFirstTextAsFallback', event.currentTarget.checked)}
    />
  );
}
