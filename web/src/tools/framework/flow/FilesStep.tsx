import { Button, FileButton, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { useFileActions } from '../../../files/model/hooks';
import { fileDialogSeam } from '../../../services/seams/workbenchSeams';
import type { TarnwellFile, TarnwellFileStub } from '../../../files/model/types';

export interface FilesStepContentProps {
  selectedFiles: readonly TarnwellFile[];
  /** The records of the files the view offers the tool, before it takes those it can. */
  scopedStubs?: readonly TarnwellFileStub[];
  minFiles: number;
  workbenchFileCount: number;
}

/** Why the tool leaves out offered files, one line per reason; nothing when it takes them all. */
function LeftOutFiles({
  selectedFiles,
  scopedStubs,
}: Pick<FilesStepContentProps, 'selectedFiles' | 'scopedStubs'>) {
  const { t } = useTranslation();
  const taken = new Set(selectedFiles.map((file) => file.fileId));
  const leftOut = (scopedStubs ?? []).filter((stub) => !taken.has(stub.id));
  const names = (stubs: readonly TarnwellFileStub[]) => stubs.map((stub) => stub.name ?? stub.id).join(', ');
  const locked = leftOut.filter((stub) => stub.processedFile?.isEncrypted);
  const unsuitable = leftOut.filter((stub) => !stub.processedFile?.isEncrypted);
  const excluded = t('fileEditor.excluded', 'Not included in this tool run');
  return (
    <>
      {locked.length > 0 && (
        <Text size="xs" c="orange" data-testid="files-step-left-out">
          {`${excluded}: ${names(locked)} (${t('files.leftOutLocked', 'password-protected; unlock it first')})`}
        </Text>
      )}
      {unsuitable.length > 0 && (
        <Text size="xs" c="orange" data-testid="files-step-left-out">
          {`${excluded}: ${names(unsuitable)} (${t('files.leftOutUnsuitable', 'this tool cannot take this file')})`}
        </Text>
      )}
    </>
  );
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
export function FilesStepContent({
  selectedFiles,
  scopedStubs,
  minFiles,
  workbenchFileCount,
}: FilesStepContentProps) {
  const { t } = useTranslation();
  if (workbenchFileCount === 0) return <AddFilesAction label="upload" />;
  const leftOut = <LeftOutFiles selectedFiles={selectedFiles} scopedStubs={scopedStubs} />;
  if (selectedFiles.length < minFiles) {
    return (
      <Stack gap={4}>
        <Text size="sm" data-testid="files-step-summary">
          {minFiles > 1
            ? t('files.addAtLeast', 'Add at least {{count}} files to the workbench or ', { count: minFiles })
            : t('files.addToWorkbench', 'Add files to the workbench or ')}
          <AddFilesAction label="uploadFiles" />
        </Text>
        {leftOut}
      </Stack>
    );
  }
  return (
    <Stack gap={4}>
      <Text size="sm" data-testid="files-step-summary">
        {selectedFiles.length === 1
          ? `✓ ${selectedFiles[0]!.name}`
          : `✓ ${t('files.count', '{{count}} files', { count: selectedFiles.length })}`}
      </Text>
      {leftOut}
    </Stack>
  );
}
