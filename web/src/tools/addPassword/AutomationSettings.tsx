import { Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { PermissionSettings } from '../changePermissions/PermissionSettings';
import { NO_RESTRICTIONS } from '../changePermissions/permissions';
import type { AutomationSettingsProps } from '../../services/toolRegistry/types';
import { defaultAddPasswordParameters, type AddPasswordParameters } from './parameters';
import { PasswordSettings } from './PasswordSettings';

/** Add Password as an automation step: the passwords (one is needed), key length and restrictions. */
export default function AddPasswordAutomationSettings({
  parameters,
  onParameterChange,
  disabled,
}: AutomationSettingsProps) {
  const { t } = useTranslation();
  const values = { ...defaultAddPasswordParameters, ...(parameters as Partial<AddPasswordParameters>) };
  const permissions = { ...NO_RESTRICTIONS, ...values.permissions };
  const missing = values.password === '' && values.ownerPassword === '';
  return (
    <Stack gap="md">
      <PasswordSettings
        parameters={values}
        disabled={disabled}
        onParameterChange={(key, value) => onParameterChange(key, value)}
      />
      {missing && (
        <Text size="xs" c="orange" data-testid="add-password-needs-password">
          {t(
            'addPassword.automation.needsPassword',
            'Set a user or owner password: without one the file is not encrypted.',
          )}
        </Text>
      )}
      <PermissionSettings
        flags={permissions}
        disabled={disabled}
        onChange={(flags) => onParameterChange('permissions', flags)}
      />
    </Stack>
  );
}
