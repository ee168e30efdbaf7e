import { Button, Group, List, Modal, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

export interface CloseFilesConfirmModalProps {
  opened: boolean;
  fileNames: readonly string[];
  /** The reason for asking; defaults to the general warning. */
  message?: string;
  /** The danger button, such as "Close File", "Close All Files" or "Discard changes and close". */
  confirmLabel: string;
  onConfirm: () => void;
  onCancel: () => void;
  /** Offered only when the caller can save first. */
  onSaveAndClose?: () => void;
  /** A file with unsaved edits that is linked to a disk path. */
  hasUnsavedDiskChanges?: boolean;
  /** While the caller saves: the answers wait and "Save and close" spins. */
  saving?: boolean;
}

/** Asks before files leave the workbench; the caller decides what each answer does. */
export function CloseFilesConfirmModal({
  opened,
  fileNames,
  message,
  confirmLabel,
  onConfirm,
  onCancel,
  onSaveAndClose,
  hasUnsavedDiskChanges,
  saving = false,
}: CloseFilesConfirmModalProps) {
  const { t } = useTranslation();
  const text = hasUnsavedDiskChanges
    ? t('closeFiles.unsavedDisk', 'This file has unsaved changes.')
    : (message ?? t('closeFiles.message', 'Are you sure you want to close these files?'));
  return (
    <Modal
      opened={opened}
      onClose={() => !saving && onCancel()}
      centered
      title={t('closeFiles.title', 'Confirm Close')}
    >
      <Stack>
        <Text>{text}</Text>
        {fileNames.length > 0 && (
          <List size="sm" spacing={2}>
            {fileNames.map((name, index) => (
              <List.Item key={`${index}:${name}`}>{name}</List.Item>
            ))}
          </List>
        )}
        <Group justify="flex-end">
          <Button variant="default" disabled={saving} onClick={onCancel}>
            {t('cancel', 'Cancel')}
          </Button>
          {onSaveAndClose && (
            <Button variant="light" loading={saving} onClick={onSaveAndClose}>
              {t('closeFiles.saveAndClose', 'Save and close')}
            </Button>
          )}
          <Button color="red" disabled={saving} onClick={onConfirm}>
            {confirmLabel}
          </Button>
        </Group>
      </Stack>
    </Modal>
  );
}
