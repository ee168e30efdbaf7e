import { PasswordInput } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { ToolSettingsProps } from '../shared/settingsProps';
import type { RemovePasswordParameters } from './parameters';

export default function RemovePasswordSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<RemovePasswordParameters>) {
  const { t } = useTranslation();
  return (
    <PasswordInput
      label={t('removePassword.password.label', 'Current password')}
      placeholder={t('removePassword.password.placeholder', 'Enter the current password')}
      autoComplete="current-password"
      value={parameters.password}
      disabled={disabled}
      onChange={(event) => onParameterChange('password', event.currentTarget.value)}
    />
  );
}
