// The page editor's questions before tracks leave, asked through the library's close dialog.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { CloseFilesConfirmModal } from '../../library/CloseFilesConfirmModal';

export interface CloseRequest {
  fileIds: string[];
  all: boolean;
  unsaved: boolean;
}

export function CloseTracksModal({
  request,
  fileNames,
  onCancel,
  onClose,
  onDiscard,
  onSaveAndClose,
}: {
  request: CloseRequest | null;
  fileNames: readonly string[];
  onCancel: () => void;
  onClose: () => void;
  onDiscard: () => void;
  onSaveAndClose: () => Promise<boolean>;
}) {
  const { t } = useTranslation();
  const [saving, setSaving] = useState(false);
  const many = request ? request.all || request.fileIds.length > 1 : false;
  let message: string;
  let confirmLabel: string;
  if (request?.unsaved) {
    message = many
      ? t('pageEditor.closeUnsavedMany', 'These files have unsaved changes.')
      : t('pageEditor.closeUnsavedOne', 'This file has unsaved changes.');
    confirmLabel = t('pageEditor.discardAndClose', 'Discard changes and close');
  } else {
    message = request?.all
      ? t('pageEditor.closeAllConfirm', 'Are you sure you want to close all files?')
      : t('pageEditor.closeConfirm', 'Are you sure you want to close this file?');
    confirmLabel = request?.all
      ? t('pageEditor.closeAll', 'Close All Files')
      : t('pageEditor.closeFile', 'Close File');
  }
  return (
    <CloseFilesConfirmModal
      opened={request !== null}
      fileNames={fileNames}
      message={message}
      confirmLabel={confirmLabel}
      saving={saving}
      onCancel={onCancel}
      onConfirm={request?.unsaved ? onDiscard : onClose}
      onSaveAndClose={
        request?.unsaved
          ? () => {
              setSaving(true);
              void onSaveAndClose().finally(() => setSaving(false));
            }
          : undefined
      }
    />
  );
}
