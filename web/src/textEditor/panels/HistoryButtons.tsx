import { ActionIcon, Tooltip } from '@mantine/core';
import { Redo2, Undo2 } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { editorStore } from '../store/storeInstance';
import { useEditorFields } from '../store/useEditorState';

const isMac = () => typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform);

/** Undo and redo, each disabled while its side of the history is empty. */
export function HistoryButtons() {
  const { t } = useTranslation();
  const state = useEditorFields('canUndo', 'canRedo');
  const store = editorStore();
  const mod = isMac() ? '⌘' : 'Ctrl+';
  const undo = t('pdfTextEditor.history.undo', 'Undo');
  const redo = t('pdfTextEditor.history.redo', 'Redo');
  return (
    <>
      <Tooltip label={`${undo} (${mod}Z)`}>
        <ActionIcon variant="subtle" disabled={!state.canUndo} onClick={() => store.undo()} aria-label={undo}>
          <Undo2 size={18} />
        </ActionIcon>
      </Tooltip>
      <Tooltip label={`${redo} (${isMac() ? '⌘⇧Z' : 'Ctrl+Y'})`}>
        <ActionIcon variant="subtle" disabled={!state.canRedo} onClick={() => store.redo()} aria-label={redo}>
          <Redo2 size={18} />
        </ActionIcon>
      </Tooltip>
    </>
  );
}
