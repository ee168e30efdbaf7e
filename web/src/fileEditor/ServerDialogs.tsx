// The file card's server dialogs: "Upload to Server" and "Share File".
import { Alert, Button, CopyButton, Group, Modal, Select, Stack, Text, TextInput } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { TarnwellFileStub } from '../files/model/types';
import { useAppConfig } from '../server/AppConfigProvider';
import { shareLinkUrl } from '../library/serverStorage/shareRules';
import { storageClient } from '../library/serverStorage/storageClient';
import { showToast } from '../ui/toasts/toastStore';
import type { ServerStorageActions } from './seams';
import { createFileShareLink, MissingServerIdError } from './shareFile';

export const SHARE_TOAST_MS = 3_000;

interface Props {
  stub: TarnwellFileStub;
  server: ServerStorageActions;
  onClose: () => void;
}

export function UploadToServerModal({ stub, server, onClose }: Props) {
  const { t } = useTranslation();
  const [busy, setBusy] = useState(false);
  return (
    <Modal
      opened
      onClose={() => !busy && onClose()}
      centered
      title={t('fileEditor.upload', 'Upload to Server')}
    >
      <Stack>
        <Text fw={600}>{stub.name}</Text>
        <Text size="sm">
          {t('fileEditor.uploadBody', 'This uploads the current file to server storage for your own access.')}
        </Text>
        <Text size="sm" c="dimmed">
          {t(
            'fileEditor.uploadNote',
            'Public links and access modes are controlled by your server settings.',
          )}
        </Text>
        <Group justify="flex-end">
          <Button variant="default" disabled={busy} onClick={onClose}>
            {t('cancel', 'Cancel')}
          </Button>
          <Button
            loading={busy}
            onClick={() => {
              setBusy(true);
              void server.upload(stub).finally(onClose);
            }}
          >
            {t('fileEditor.uploadConfirm', 'Upload')}
          </Button>
        </Group>
      </Stack>
    </Modal>
  );
}

export function ShareFileModal({ stub, server, onClose }: Props) {
  const { t } = useTranslation();
  const { config } = useAppConfig();
  const [role, setRole] = useState('editor');
  const [busy, setBusy] = useState(false);
  const [address, setAddress] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);

  const create = async () => {
    setBusy(true);
    setFailure(null);
    try {
      const token = await createFileShareLink(stub, role, {
        storeForSharing: server.storeForSharing,
        createShareLink: (id, accessRole) => storageClient.createShareLink(id, accessRole),
      });
      setAddress(shareLinkUrl(token, config?.frontendUrl));
      showToast({
        alertType: 'success',
        title: t('share.linkGenerated', 'Share link generated'),
        durationMs: SHARE_TOAST_MS,
      });
    } catch (error) {
      console.error('[FileEditor] share link failed', error);
      setFailure(
        error instanceof MissingServerIdError
          ? t('fileEditor.missingShareId', 'Missing stored file ID for sharing.')
          : t('share.linkFailed', 'Unable to generate a share link. Please try again.'),
      );
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal
      opened
      onClose={() => !busy && onClose()}
      centered
      title={t('fileEditor.shareTitle', 'Share File')}
    >
      <Stack>
        <Text fw={600}>{stub.name}</Text>
        <Text size="sm">
          {t(
            'fileEditor.shareBody',
            'Create a share link for this file. Signed-in users with the link can access it.',
          )}
        </Text>
        {!server.settings.shareLinksEnabled ? (
          <Alert>{t('fileEditor.shareLinksOff', 'Share links are disabled.')}</Alert>
        ) : address ? (
          <Group wrap="nowrap" align="end">
            <TextInput
              readOnly
              value={address}
              label={t('fileEditor.shareAddress', 'Link')}
              style={{ flex: 1 }}
            />
            <CopyButton value={address}>
              {({ copied, copy }) => (
                <Button variant="light" onClick={copy}>
                  {copied ? t('share.copiedShort', 'Copied') : t('share.copyShort', 'Copy')}
                </Button>
              )}
            </CopyButton>
          </Group>
        ) : (
          <Select
            label={t('share.linkRole', 'Link access')}
            value={role}
            allowDeselect={false}
            onChange={(value) => value && setRole(value)}
            data={[
              { value: 'editor', label: t('share.role.editor', 'Editor') },
              { value: 'commenter', label: t('share.role.commenter', 'Commenter') },
              { value: 'viewer', label: t('share.role.viewer', 'Viewer') },
            ]}
          />
        )}
        {failure && (
          <Alert color="red" role="alert">
            {failure}
          </Alert>
        )}
        <Group justify="flex-end">
          <Button variant="default" disabled={busy} onClick={onClose}>
            {address ? t('fileEditor.done', 'Done') : t('cancel', 'Cancel')}
          </Button>
          {server.settings.shareLinksEnabled && !address && (
            <Button loading={busy} onClick={() => void create()}>
              {t('share.generate', 'Generate Link')}
            </Button>
          )}
        </Group>
      </Stack>
    </Modal>
  );
}
