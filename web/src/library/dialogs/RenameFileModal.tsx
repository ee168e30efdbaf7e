import { Modal, Stack, Text, TextInput } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { LibraryFile } from '../libraryTypes';
import { checkRename, RENAME_MAX_LENGTH, splitName } from '../naming';
import { DialogFooter, useDialogAction } from './dialogParts';

interface Props {
  file: LibraryFile;
  onRename: (file: LibraryFile, name: string) => Promise<void>;
  onClose: () => void;
}

export function RenameFileModal({ file, onRename, onClose }: Props) {
  const { t } = useTranslation();
  const { base, extension } = splitName(file.name ?? '');
  const [value, setValue] = useState(base);
  const [refusal, setRefusal] = useState<string | null>(null);
  const action = useDialogAction(t('fileSidebar.rename.failed', 'Could not rename the file.'));

  const submit = async () => {
    const check = checkRename(file.name ?? '', value);
    if (check.kind === 'unchanged') return onClose();
    if (check.kind === 'refused') {
      const messages = {
        illegalCharacters: t(
          'fileSidebar.rename.illegalCharacters',
          'A file name cannot contain any of these characters: \\ / : * ? " < > |',
        ),
        empty: t('fileSidebar.rename.empty', 'Enter a file name.'),
        tooLong: t('fileSidebar.rename.tooLong', 'A file name can be at most 200 characters long.'),
      };
      return setRefusal(messages[check.reason]);
    }
    if (await action.run(() => onRename(file, check.name))) onClose();
  };

  return (
    <Modal opened onClose={onClose} title={t('fileSidebar.rename.title', 'Rename file')} centered>
      <form
        onSubmit={(event) => {
          event.preventDefault();
          void submit();
        }}
      >
        <Stack>
          <TextInput
            data-autofocus
            label={t('fileSidebar.rename.label', 'File name')}
            value={value}
            maxLength={RENAME_MAX_LENGTH}
            rightSection={extension ? <Text size="sm">{extension}</Text> : undefined}
            rightSectionWidth={extension ? 56 : undefined}
            error={refusal}
            onChange={(event) => {
              setValue(event.currentTarget.value);
              setRefusal(null);
            }}
          />
          <DialogFooter
            error={action.error}
            busy={action.busy}
            onCancel={onClose}
            submitLabel={t('fileSidebar.rename.submit', 'Rename')}
          />
        </Stack>
      </form>
    </Modal>
  );
}
