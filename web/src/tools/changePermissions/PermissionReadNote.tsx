import { Alert, Group, Loader, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { PermissionReadState } from './usePermissionPrefill';

/** What the permission step says about reading the file's current restrictions. */
export function PermissionReadNote({ state }: { state: PermissionReadState }) {
  const { t } = useTranslation();
  if (state === 'loading') {
    return (
      <Group gap="xs" data-testid="permissions-loading">
        <Loader size="xs" />
        <Text size="sm">{t('changePermissions.loading', 'Loading current permissions…')}</Text>
      </Group>
    );
  }
  if (state === 'failed') {
    return (
      <Alert color="yellow" data-testid="permissions-failed">
        {t(
          'changePermissions.readFailed',
          "Could not read this PDF's current permissions. Set the restrictions manually before applying changes.",
        )}
      </Alert>
    );
  }
  if (state === 'several') {
    return (
      <Text size="sm" c="dimmed">
        {t(
          'changePermissions.severalFiles',
          'Select a single PDF to automatically load its current permissions. These settings will apply to all selected PDFs.',
        )}
      </Text>
    );
  }
  return null;
}
