import { Checkbox, Modal, Stack, Text } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { Folder } from '../folderTypes';
import { DialogFooter, useDialogAction } from './dialogParts';

interface Props {
  folder: Folder;
  fileCount: number;
  onDelete: (alsoFiles: boolean) => Promise<void>;
  onClose: () => void;
}

export function DeleteFolderModal({ folder, fileCount, onDelete, onClose }: Props) {
  const { t } = useTranslation();
  const [alsoFiles, setAlsoFiles] = useState(false);
  const action = useDialogAction(t('fileSidebar.delete.failed', 'Could not delete. Try again.'));
  return (
    <Modal opened onClose={onClose} centered title={t('filesPage.deleteFolderTitle', 'Delete folder?')}>
      <Stack>
        <Text fw={600}>{folder.name}</Text>
        {fileCount > 0 && (
          <Checkbox
            checked={alsoFiles}
            onChange={(event) => setAlsoFiles(event.currentTarget.checked)}
            label={t('filesPage.alsoDeleteFiles', 'Also delete {{count}} file(s) inside the folder', {
              count: fileCount,
            })}
          />
        )}
        <Text size="sm" c={alsoFiles ? 'red' : 'dimmed'}>
          {alsoFiles
            ? t('filesPage.filesRemoved', 'Files will be permanently removed and cannot be recovered.')
            : t('filesPage.filesKept', 'Files inside will be moved to Vasten Quire library.')}
        </Text>
        <DialogFooter
          error={action.error}
          busy={action.busy}
          onCancel={onClose}
          danger
          submitLabel={t('filesPage.deleteFolder', 'Delete folder')}
          onSubmit={() => void action.run(() => onDelete(alsoFiles))}
        />
      </Stack>
    </Modal>
  );
}
