// The close confirmation of the page editor. The file library's shared close
// dialog replaces this once it lands; the texts and choices are the same.
import { Button, Group, Modal, Stack, Text } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

export interface CloseRequest {
  fileIds: string[];
  all: boolean;
  unsaved: boolean;
}

export function CloseTracksModal({
  request,
  onCancel,
  onClose,
  onDiscard,
  onSaveAndClose,
}: {
  request: CloseRequest | null;
  onCancel: () => void;
  onClose: () => void;
  onDiscard: () => void;
  onSaveAndClose: () => Promise<boolean>;
}) {
  const { t } = useTranslation();
  const [saving, setSaving] = useState(false);
  const many = request ? request.all || request.fileIds.length > 1 : false;
  let message = '';
  if (request?.unsaved) {
    message = many
      ? t('pageEditor.closeUnsavedMany', 'These files have unsaved changes.')
      : t('pageEditor.closeUnsavedOne', 'This file has unsaved changes.');
  } else if (request) {
    message = request.all
      ? t('pageEditor.closeAllConfirm', 'Are you sure you want to close all files?')
      : t('pageEditor.closeConfirm', 'Are you sure you want to close this file?');
  }
  return (
    <Modal
      opened={request !== null}
      onClose={() => !saving && onCancel()}
      centered
      title={t('pageEditor.closeTitle', 'Close')}
    >
      <Stack>
        <Text>{message}</Text>
        <Group justify="flex-end" gap="xs">
          <Button variant="default" disabled={saving} onClick={onCancel}>
            {t('pageEditor.cancel', 'Cancel')}
          </Button>
          {request?.unsaved ? (
            <>
              <Button color="red" variant="light" disabled={saving} onClick={onDiscard}>
                {t('pageEditor.discardAndClose', 'Discard changes and close')}
              </Button>
              <Button
                loading={saving}
                onClick={() => {
                  setSaving(true);
                  void onSaveAndClose().finally(() => setSaving(false));
                }}
              >
                {t('pageEditor.saveAndClose', 'Save and close')}
              </Button>
            </>
          ) : (
            <Button color="red" onClick={onClose}>
              {request?.all
                ? t('pageEditor.closeAll', 'Close All Files')
                : t('pageEditor.closeFile', 'Close File')}
            </Button>
          )}
        </Group>
      </Stack>
    </Modal>
  );
}
