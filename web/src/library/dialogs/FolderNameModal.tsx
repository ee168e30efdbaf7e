import { Modal, Stack, TextInput } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { DialogFooter, useDialogAction } from './dialogParts';

interface Props {
  title: string;
  initialName?: string;
  onSubmit: (name: string) => Promise<void>;
  onClose: () => void;
}

export function FolderNameModal({ title, initialName = '', onSubmit, onClose }: Props) {
  const { t } = useTranslation();
  const [name, setName] = useState(initialName);
  const action = useDialogAction(t('filesPage.folderFailed', 'Could not save the folder.'));
  return (
    <Modal opened onClose={onClose} centered title={title}>
      <form
        onSubmit={(event) => {
          event.preventDefault();
          if (name.trim()) void action.run(() => onSubmit(name.trim()));
        }}
      >
        <Stack>
          <TextInput
            data-autofocus
            label={t('filesPage.folderName', 'Folder name')}
            value={name}
            onChange={(event) => setName(event.currentTarget.value)}
          />
          <DialogFooter
            error={action.error}
            busy={action.busy}
            onCancel={onClose}
            disabled={!name.trim()}
            submitLabel={t('save', 'Save')}
          />
        </Stack>
      </form>
    </Modal>
  );
}
