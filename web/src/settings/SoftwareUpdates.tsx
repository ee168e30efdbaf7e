import { Button, Group, Text } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { UpdateDialog } from '../update/UpdateDialog';
import { checkForUpdate, useUpdateState } from '../update/updateStore';

/** The running version, the update status and the one button that fits it. */
export function SoftwareUpdates({ appVersion }: { appVersion: string }) {
  const { t } = useTranslation();
  const update = useUpdateState();
  const [dialogOpen, setDialogOpen] = useState(false);

  let status: string | null = null;
  switch (update.phase) {
    case 'checking':
      status = t('settings.updates.checking', 'Checking for updates…');
      break;
    case 'upToDate':
      status = t('settings.updates.upToDate', 'Up to date.');
      break;
    case 'available':
      status = t('settings.updates.available', 'Version {{version}} is available.', {
        version: update.version,
      });
      break;
    case 'downloading':
    case 'installing':
      status = t('settings.updates.updating', 'Updating');
      break;
    case 'failed':
      status = update.error;
      break;
    case 'idle':
      break;
  }
  const offerUpdate = update.version !== null && update.phase !== 'upToDate';

  return (
    <>
      <Text>
        {t('settings.updates.version', 'Version {{version}}', {
          version: update.currentVersion ?? appVersion,
        })}
      </Text>
      {status && (
        <Text size="sm" c="dimmed" role="status">
          {status}
        </Text>
      )}
      <Group>
        {offerUpdate ? (
          <Button onClick={() => setDialogOpen(true)}>{t('settings.updates.update', 'Update')}</Button>
        ) : (
          <Button
            variant="default"
            loading={update.phase === 'checking'}
            onClick={() => void checkForUpdate()}
          >
            {t('settings.updates.check', 'Check for updates')}
          </Button>
        )}
      </Group>
      <UpdateDialog opened={dialogOpen} onClose={() => setDialogOpen(false)} update={update} />
    </>
  );
}
