import { ActionIcon, Menu } from '@mantine/core';
import {
  AppWindow,
  Copy,
  Download,
  EllipsisVertical,
  History,
  Pencil,
  Share2,
  Trash2,
  UploadCloud,
} from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { canOpenInNewWindow } from '../boot/desktop';
import { useServerStorageActions } from './serverStorage/ServerStorageActions';
import { useLibraryActions } from './LibraryActionsProvider';
import { fileOrigin, isServerOnlyId, type LibraryFile } from './libraryTypes';

interface Props {
  file: LibraryFile;
  listedNames: () => Iterable<string>;
}

/** The per-file menu of the sidebar, the library page and the cards. */
export function FileRowMenu({ file, listedNames }: Props) {
  const { t } = useTranslation();
  const actions = useLibraryActions();
  const server = useServerStorageActions();
  const local = !isServerOnlyId(file.id);
  const sharedWithMe = fileOrigin(file) === 'shared-with-me';
  // Lists show dozens of rows at once: each row's menu is built the first time it opens.
  const [built, setBuilt] = useState(false);
  const [opened, setOpened] = useState(false);
  const trigger = (
    <ActionIcon
      variant="subtle"
      size="sm"
      aria-label={t('fileSidebar.actions', 'Actions for {{name}}', { name: file.name })}
      aria-haspopup="menu"
      onClick={(event) => {
        event.stopPropagation();
        if (built) return;
        setBuilt(true);
        setOpened(true);
      }}
    >
      <EllipsisVertical size={16} />
    </ActionIcon>
  );
  if (!built) return trigger;
  return (
    <Menu position="bottom-end" withinPortal opened={opened} onChange={setOpened}>
      <Menu.Target>{trigger}</Menu.Target>
      <Menu.Dropdown onClick={(event) => event.stopPropagation()}>
        {local && (
          <Menu.Item leftSection={<Download size={14} />} onClick={() => void actions.download(file)}>
            {t('fileSidebar.downloadAction', 'Download')}
          </Menu.Item>
        )}
        {local && (
          <Menu.Item
            leftSection={<Copy size={14} />}
            onClick={() => void actions.duplicate(file, listedNames())}
          >
            {t('fileSidebar.duplicateAction', 'Duplicate')}
          </Menu.Item>
        )}
        {local && (
          <Menu.Item leftSection={<Pencil size={14} />} onClick={() => actions.openRename(file)}>
            {t('fileSidebar.renameAction', 'Rename')}
          </Menu.Item>
        )}
        {local && (
          <Menu.Item leftSection={<History size={14} />} onClick={() => actions.openVersions(file)}>
            {t('fileSidebar.versionHistory', 'Version history')}
          </Menu.Item>
        )}
        {local && canOpenInNewWindow() && (
          <Menu.Item leftSection={<AppWindow size={14} />} onClick={() => actions.openInNewWindow(file)}>
            {t('fileSidebar.openInNewWindow', 'Open in new window')}
          </Menu.Item>
        )}
        {server.storageEnabled && local && !sharedWithMe && (
          <Menu.Item leftSection={<UploadCloud size={14} />} onClick={() => void server.uploadFiles([file])}>
            {file.remoteStorageId
              ? t('fileSidebar.updateOnServer', 'Update on server')
              : t('fileSidebar.uploadToServer', 'Upload to server')}
          </Menu.Item>
        )}
        {server.storageEnabled && !sharedWithMe && (
          <Menu.Item leftSection={<Share2 size={14} />} onClick={() => server.openSharing(file)}>
            {t('fileSidebar.share', 'Share')}
          </Menu.Item>
        )}
        <Menu.Divider />
        <Menu.Item
          color="red"
          leftSection={<Trash2 size={14} />}
          onClick={() => void actions.requestDelete([file])}
        >
          {t('fileSidebar.deleteAction', 'Delete')}
        </Menu.Item>
      </Menu.Dropdown>
    </Menu>
  );
}
