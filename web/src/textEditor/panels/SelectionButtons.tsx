import { Button, Tooltip, type MantineSize } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { deleteSelection } from '../commands/objectActions';
import { toggleLock } from '../commands/selectionActions';
import type { ImageSnapshot, RunSnapshot } from '../model/snapshot';
import { editorStore } from '../store/storeInstance';
import { dispatchCommand } from './dispatchCommand';
import { currentSelectedObjects } from './selectedObjects';

interface Selected {
  runs: RunSnapshot[];
  images: ImageSnapshot[];
  size: `compact-${MantineSize}`;
}

/** Locks the selected runs and images, or unlocks them when all are locked. */
export function LockButton({ runs, images, size }: Selected) {
  const { t } = useTranslation();
  const lockable = [...runs, ...images];
  if (lockable.length === 0) return null;
  const allLocked = lockable.every((item) => item.locked);
  return (
    <Tooltip
      label={
        allLocked
          ? t('pdfTextEditor.selected.unlockHint', 'Unlock selection - makes it editable again')
          : t('pdfTextEditor.selected.lockHint', 'Lock selection - prevents accidental edits')
      }
    >
      <Button
        size={size}
        variant="default"
        onClick={() => {
          const now = currentSelectedObjects();
          dispatchCommand(toggleLock(now.runs, now.images));
        }}
      >
        {allLocked ? t('pdfTextEditor.selected.unlock', 'Unlock') : t('pdfTextEditor.selected.lock', 'Lock')}
      </Button>
    </Tooltip>
  );
}

/** Deletes the selection's unlocked runs and images, and its shapes. */
export function DeleteButton({ size }: Pick<Selected, 'size'>) {
  const { t } = useTranslation();
  return (
    <Tooltip label={t('pdfTextEditor.selected.deleteHint', 'Delete (Del or Backspace)')}>
      <Button
        size={size}
        color="red"
        variant="light"
        onClick={() => {
          const now = currentSelectedObjects();
          if (dispatchCommand(deleteSelection(now.runs, now.images, now.shapes)))
            editorStore().selection.clear();
        }}
      >
        {t('pdfTextEditor.selected.delete', 'Delete')}
      </Button>
    </Tooltip>
  );
}
