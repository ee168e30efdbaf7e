import { Button, FileButton, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { useFileActions } from '../../../files/model/hooks';
import { fileDialogSeam } from '../../../frame/seams/workbenchSeams';
import type { TarnwellFile } from '../../../files/model/types';

export interface FilesStepContentProps {
  selectedFiles: readonly TarnwellFile[];
  minFiles: number;
  workbenchFileCount: number;
}

/** "Add files" when the file library offers its picker, else a native chooser for PDFs. */
function AddFilesAction({ label }: { label: 'upload' | 'uploadFiles' }) {
  const { t } = useTranslation();
  const openPicker = fileDialogSeam.use();
  const { addFiles } = useFileActions();
  if (openPicker) {
    return (
      <Button variant="subtle" size="compact-sm" onClick={openPicker}>
        {t('files.addFiles', 'Add files')}
      </Button>
    );
  }
  return (
    <FileButton
      multiple
      accept=".pdf,application/pdf"
      onChange={(files) => {
        if (files.length > 0) void addFiles(files, { selectFiles: true });
      }}
    >
      {(buttonProps) => (
        <Button variant="subtle" size="compact-sm" {...buttonProps}>
          {label === 'upload' ? t('files.upload', 'Upload') : t('files.uploadFiles', 'Upload Files')}
        </Button>
      )}
    </FileButton>
  );
}

/** What the Files step says about the files the tool will work on. */
export function FilesStepContent({ selectedFiles, minFiles, workbenchFileCount }: FilesStepContentProps) {
  const { t } = useTranslation();
  if (workbenchFileCount === 0) return <AddFilesAction label="upload" />;
  if (selectedFiles.length < minFiles) {
    return (
      <Text size="sm" data-testid="files-step-summary">
        {minFiles > 1
          ? t('files.addAtLeast', 'Add at least {{count}} files to the workbench or ', { count: minFiles })
          : t('files.addToWorkbench', 'Add files to the workbench or ')}
        <AddFilesAction label="uploadFiles" />
      </Text>
    );
  }
  return (
    <Text size="sm" data-testid="files-step-summary">
      {selectedFiles.length === 1
        ? `✓ ${selectedFiles[0]!.name}`
        : `✓ ${t('files.count', '{{count}} files', { count: selectedFiles.length })}`}
    </Text>
  );
}
