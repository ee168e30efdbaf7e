import { Button, Stack, Text, Title } from '@mantine/core';
import { FileUp } from 'lucide-react';
import { useRef } from 'react';
import { useTranslation } from 'react-i18next';

import { filesFromDrop, isFileDrag } from '../../files/drop';
import { useFrameFiles } from '../../services/seams/frameFiles';
import { fileDialogSeam } from '../../services/seams/workbenchSeams';

/** What an empty workbench shows: an invitation to open files. */
export function EmptyWorkbench() {
  const { t } = useTranslation();
  const { addFiles } = useFrameFiles();
  const openFileDialog = fileDialogSeam.use();
  const input = useRef<HTMLInputElement>(null);

  return (
    <Stack
      className="vq-empty-workbench"
      align="center"
      justify="center"
      gap="md"
      onDragOver={(event) => isFileDrag(event.dataTransfer) && event.preventDefault()}
      onDrop={(event) => {
        if (!isFileDrag(event.dataTransfer)) return;
        event.preventDefault();
        void filesFromDrop(event.dataTransfer).then(async (files) => {
          if (files.length > 0) await addFiles(files);
        });
      }}
    >
      <Title order={2}>{t('workbench.empty.title', 'Open a PDF to get started')}</Title>
      <Text c="dimmed">
        {t('workbench.empty.body', 'Drop files here, or choose them from your computer.')}
      </Text>
      <Button
        leftSection={<FileUp size={18} />}
        onClick={() => (openFileDialog ? openFileDialog() : input.current?.click())}
      >
        {t('fileSidebar.openFromComputer', 'Open from computer')}
      </Button>
      <input
        ref={input}
        type="file"
        multiple
        hidden
        data-vq-file-input
        onChange={(event) => {
          const chosen = [...(event.currentTarget.files ?? [])];
          event.currentTarget.value = '';
          if (chosen.length > 0) void addFiles(chosen);
        }}
      />
    </Stack>
  );
}
