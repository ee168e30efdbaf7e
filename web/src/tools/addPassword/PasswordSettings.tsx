import { PasswordInput, Select, Stack } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { tableText } from '../shared/tableText';
import type { ToolSettingsProps } from '../shared/settingsProps';
import { KEY_LENGTHS, type AddPasswordParameters, type KeyLength } from './parameters';

/** The passwords and the key length; the restrictions are a step of their own. */
export function PasswordSettings({
  parameters,
  onParameterChange,
  disabled,
}: ToolSettingsProps<AddPasswordParameters>) {
  const { t } = useTranslation();
  return (
    <Stack gap="sm">
      <PasswordInput
        label={t('addPassword.passwords.user', 'User password')}
        description={t('addPassword.passwords.userDesc', 'Needed to open the document.')}
        autoComplete="new-password"
        value={parameters.password}
        disabled={disabled}
        onChange={(event) => onParameterChange('password', event.currentTarget.value)}
      />
      <PasswordInput
        label={t('addPassword.passwords.owner', 'Owner password')}
        description={t('addPassword.passwords.ownerDesc', 'Needed to change the restrictions.')}
        autoComplete="new-password"
        value={parameters.ownerPassword}
        disabled={disabled}
        onChange={(event) => onParameterChange('ownerPassword', event.currentTarget.value)}
      />
      <Select
        label={t('addPassword.keyLength.label', 'Encryption key length')}
        allowDeselect={false}
        disabled={disabled}
        value={String(parameters.keyLength)}
        data={KEY_LENGTHS.map((option) => ({
          value: String(option.value),
          label: tableText(option.key, option.label),
        }))}
        onChange={(value) => value && onParameterChange('keyLength', Number(value) as KeyLength)}
      />
    </Stack>
  );
}
