import {
  ActionIcon,
  Alert,
  Button,
  Divider,
  Group,
  Loader,
  Modal,
  Select,
  Stack,
  Text,
  TextInput,
} from '@mantine/core';
import { Copy, Trash2 } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { LibraryFile } from '../libraryTypes';
import { useFileOps } from '../useFileOps';
import { useAppConfig } from '../../server/AppConfigProvider';
import { showToast } from '../../ui/toasts/toastStore';
import { statusOf } from './serverErrors';
import { classifyShareTarget, shareLinkUrl } from './shareRules';
import { storageClient, type LinkAccess, type ShareLink, type SharedUser } from './storageClient';

interface Props {
  file: LibraryFile;
  storeFiles: (files: LibraryFile[]) => Promise<string>;
  onClose: () => void;
}

/** "Share file" for a file not yet on the server, then "Manage Sharing". */
export function ShareDialogs({ file, storeFiles, onClose }: Props) {
  const { t } = useTranslation();
  const [remoteId, setRemoteId] = useState(file.remoteStorageId ?? null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  if (remoteId) return <ManageSharing file={file} remoteId={remoteId} onClose={onClose} />;

  const save = async () => {
    setBusy(true);
    setError(null);
    try {
      setRemoteId(await storeFiles([file]));
    } catch (reason) {
      setError(
        statusOf(reason) === 403
          ? t('serverStorage.disabled', "Saving to the server isn't enabled on this server.")
          : t('share.saveFailed', 'Failed to save the file to the server. Please try again.'),
      );
    } finally {
      setBusy(false);
    }
  };

  return (
    <Modal opened onClose={onClose} centered title={t('share.shareFile', 'Share file')}>
      <Stack>
        <Text fw={600}>{t('share.saveFirst', 'Save this file to the server to share it')}</Text>
        <Text size="sm">
          {t(
            'share.saveExplain',
            "Sharing works on files saved to the server. We'll save it to your files, then continue to sharing.",
          )}
        </Text>
        {error && (
          <Alert color="red" title={t('share.couldntSave', "Couldn't save to server")} role="alert">
            {error}
          </Alert>
        )}
        <Group justify="flex-end">
          <Button variant="default" onClick={onClose}>
            {t('cancel', 'Cancel')}
          </Button>
          <Button loading={busy} onClick={() => void save()}>
            {t('share.saveAndShare', 'Save to server & share')}
          </Button>
        </Group>
      </Stack>
    </Modal>
  );
}

const ROLES = ['editor', 'commenter', 'viewer'] as const;

function ManageSharing({
  file,
  remoteId,
  onClose,
}: {
  file: LibraryFile;
  remoteId: string;
  onClose: () => void;
}) {
  const { t } = useTranslation();
  const { config } = useAppConfig();
  const ops = useFileOps();
  const sharingEnabled = config?.storageSharingEnabled === true;
  const linksEnabled = config?.storageShareLinksEnabled === true;
  const [links, setLinks] = useState<ShareLink[] | null>(null);
  const [users, setUsers] = useState<SharedUser[]>([]);
  const [loadError, setLoadError] = useState(false);
  const [role, setRole] = useState<string>('editor');
  const [userName, setUserName] = useState('');
  const [userRole, setUserRole] = useState<string>('viewer');
  const [userError, setUserError] = useState<string | null>(null);
  const [confirmEmail, setConfirmEmail] = useState(false);
  const [activity, setActivity] = useState<Record<string, LinkAccess[] | 'failed'>>({});
  const [selectedToken, setSelectedToken] = useState<string | null>(null);

  const roleLabel = (value: string) =>
    ({
      editor: t('share.role.editor', 'Editor'),
      commenter: t('share.role.commenter', 'Commenter'),
      viewer: t('share.role.viewer', 'Viewer'),
    })[value] ?? value;
  const roleOptions = ROLES.map((value) => ({ value, label: roleLabel(value) }));

  useEffect(() => {
    if (!sharingEnabled) return;
    storageClient.fileDetails(remoteId).then(
      (details) => {
        setLinks(details.shareLinks ?? []);
        const listed =
          details.sharedUsers ?? (details.sharedWithUsers ?? []).map((username) => ({ username }));
        setUsers([...listed].sort((a, b) => a.username.localeCompare(b.username)));
      },
      () => setLoadError(true),
    );
  }, [remoteId, sharingEnabled]);

  const markLinks = useCallback(
    (next: ShareLink[]) => {
      setLinks(next);
      if (!file.id.startsWith('server-') && !file.id.startsWith('shared-'))
        void ops.updateEverywhere(file.id, { remoteHasShareLinks: next.length > 0 });
    },
    [file.id, ops],
  );

  const toast = (alertType: 'success' | 'error', title: string) => showToast({ alertType, title });

  const generate = async () => {
    try {
      const { token } = await storageClient.createShareLink(remoteId, role);
      markLinks([...(links ?? []), { token, accessRole: role, createdAt: new Date().toISOString() }]);
      toast('success', t('share.linkGenerated', 'Share link generated'));
    } catch {
      toast('error', t('share.linkFailed', 'Unable to generate a share link. Please try again.'));
    }
  };

  const removeLink = async (token: string) => {
    try {
      await storageClient.removeShareLink(remoteId, token);
      markLinks((links ?? []).filter((link) => link.token !== token));
      toast('success', t('share.linkRemoved', 'Share link removed'));
    } catch {
      toast('error', t('share.linkRemoveFailed', 'Unable to remove the share link.'));
    }
  };

  const selectLink = async (token: string) => {
    setSelectedToken(token);
    if (activity[token]) return;
    try {
      const entries = await storageClient.linkAccesses(remoteId, token);
      setActivity((current) => ({ ...current, [token]: entries }));
    } catch {
      setActivity((current) => ({ ...current, [token]: 'failed' }));
    }
  };

  const copy = async (token: string) => {
    try {
      await navigator.clipboard.writeText(shareLinkUrl(token, config?.frontendUrl));
      toast('success', t('share.copied', 'Link copied to clipboard'));
    } catch {
      toast('error', t('share.copyFailed', 'Copy failed'));
    }
  };

  const share = async (username: string, accessRole: string) => {
    try {
      await storageClient.shareWithUser(remoteId, username, accessRole);
      setUsers((current) =>
        [...current.filter((user) => user.username !== username), { username, accessRole }].sort((a, b) =>
          a.username.localeCompare(b.username),
        ),
      );
      setUserName('');
      toast('success', t('share.userAdded', 'User added to shared list.'));
    } catch {
      toast('error', t('share.userFailed', 'Unable to share with that user.'));
    }
  };

  const addUser = () => {
    const kind = classifyShareTarget(userName);
    if (kind === 'invalid')
      return setUserError(t('share.invalidUser', 'Enter a valid username or email address.'));
    setUserError(null);
    if (kind === 'email') return setConfirmEmail(true);
    void share(userName.trim(), userRole);
  };

  const removeUser = async (username: string) => {
    try {
      await storageClient.unshareUser(remoteId, username);
      setUsers((current) => current.filter((user) => user.username !== username));
      toast('success', t('share.userRemoved', 'User removed from shared list.'));
    } catch {
      toast('error', t('share.userRemoveFailed', 'Unable to remove that user.'));
    }
  };

  const accessLabel = (type: string | undefined) =>
    type === 'VIEW'
      ? t('share.viewed', 'Viewed')
      : type === 'DOWNLOAD'
        ? t('share.downloaded', 'Downloaded')
        : t('share.accessed', 'Accessed');

  return (
    <Modal opened onClose={onClose} centered size="lg" title={t('share.manage', 'Manage Sharing')}>
      {!sharingEnabled ? (
        <Alert title={t('share.disabled', 'Sharing is disabled.')}>
          {t('share.disabledBody', 'Sharing has been disabled by your server settings.')}
        </Alert>
      ) : loadError ? (
        <Alert color="red" role="alert">
          {t('share.loadFailed', 'Unable to load share links.')}
        </Alert>
      ) : links === null ? (
        <Loader size="sm" />
      ) : (
        <Stack>
          <Text size="sm" fw={600}>
            {file.name}
          </Text>
          {linksEnabled && (
            <Stack gap="xs" data-testid="share-links">
              <Group align="flex-end">
                <Select
                  label={t('share.linkRole', 'Link access')}
                  data={roleOptions}
                  value={role}
                  onChange={(value) => setRole(value ?? 'editor')}
                  allowDeselect={false}
                />
                <Button onClick={() => void generate()}>{t('share.generate', 'Generate Link')}</Button>
              </Group>
              {links.map((link) => (
                <Stack key={link.token} gap={2}>
                  <Group justify="space-between" wrap="nowrap" data-token={link.token}>
                    <Text
                      size="xs"
                      truncate="end"
                      style={{ flex: 1, cursor: 'pointer' }}
                      onClick={() => void selectLink(link.token)}
                    >
                      {shareLinkUrl(link.token, config?.frontendUrl)} ·{' '}
                      {roleLabel(link.accessRole ?? 'editor')}
                    </Text>
                    <ActionIcon
                      variant="subtle"
                      aria-label={t('share.copy', 'Copy link')}
                      onClick={() => void copy(link.token)}
                    >
                      <Copy size={14} />
                    </ActionIcon>
                    <ActionIcon
                      variant="subtle"
                      color="red"
                      aria-label={t('share.removeLink', 'Remove link')}
                      onClick={() => void removeLink(link.token)}
                    >
                      <Trash2 size={14} />
                    </ActionIcon>
                  </Group>
                  {selectedToken === link.token &&
                    (activity[link.token] === 'failed' ? (
                      <Text size="xs" c="red">
                        {t('share.activityFailed', 'Unable to load activity.')}
                      </Text>
                    ) : (
                      (activity[link.token] as LinkAccess[] | undefined)?.map((entry, index) => (
                        <Text size="xs" c="dimmed" key={index}>
                          {entry.username ?? '—'} · {accessLabel(entry.accessType)} · {entry.accessedAt}
                        </Text>
                      ))
                    ))}
                </Stack>
              ))}
              <Divider />
            </Stack>
          )}
          <Group align="flex-start">
            <TextInput
              style={{ flex: 1 }}
              label={t('share.user', 'Share with a user')}
              value={userName}
              error={userError}
              onChange={(event) => {
                setUserName(event.currentTarget.value);
                setUserError(null);
              }}
            />
            <Select
              label={t('share.userRole', 'Role')}
              data={roleOptions}
              value={userRole}
              onChange={(value) => setUserRole(value ?? 'viewer')}
              allowDeselect={false}
              w={130}
            />
            <Button mt={25} onClick={addUser}>
              {t('share.addUser', 'Add')}
            </Button>
          </Group>
          {users.map((user) => (
            <Group key={user.username} justify="space-between" data-user={user.username}>
              <Text size="sm">{user.username}</Text>
              <Group gap="xs">
                <Select
                  size="xs"
                  data={roleOptions}
                  value={user.accessRole ?? 'viewer'}
                  onChange={(value) => value && void share(user.username, value)}
                  allowDeselect={false}
                  w={120}
                />
                <ActionIcon
                  variant="subtle"
                  color="red"
                  aria-label={t('share.removeUser', 'Remove {{name}}', { name: user.username })}
                  onClick={() => void removeUser(user.username)}
                >
                  <Trash2 size={14} />
                </ActionIcon>
              </Group>
            </Group>
          ))}
        </Stack>
      )}
      <Modal
        opened={confirmEmail}
        onClose={() => setConfirmEmail(false)}
        centered
        title={t('share.emailTitle', 'Email address')}
      >
        <Stack>
          <Text size="sm">
            {t('share.emailBody', '"{{name}}" looks like an email address. Share with it anyway?', {
              name: userName.trim(),
            })}
          </Text>
          <Group justify="flex-end">
            <Button variant="default" onClick={() => setConfirmEmail(false)}>
              {t('cancel', 'Cancel')}
            </Button>
            <Button
              onClick={() => {
                setConfirmEmail(false);
                void share(userName.trim(), userRole);
              }}
            >
              {t('share.shareAnyway', 'Share anyway')}
            </Button>
          </Group>
        </Stack>
      </Modal>
    </Modal>
  );
}
