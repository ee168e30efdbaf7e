import { ActionIcon, Alert, Button, Group, Loader, Text, Tooltip } from '@mantine/core';
import { Download, Save, Search } from 'lucide-react';
import { memo, useEffect } from 'react';
import { useTranslation } from 'react-i18next';

import { deleteSelected } from '../commands/objectActions';
import { CompactActionBar } from '../panels/compact/CompactActionBar';
import { CompactTopBar } from '../panels/compact/CompactTopBar';
import { useCompactLayout } from '../panels/compact/useCompactLayout';
import { EditorToolbar } from '../panels/EditorToolbar';
import { FileSwitcher } from '../panels/FileSwitcher';
import { HistoryButtons } from '../panels/HistoryButtons';
import { FindReplaceBar } from '../panels/find/FindReplaceBar';
import { PageStage } from '../stage/PageStage';
import { editorStore } from '../store/storeInstance';
import { useEditorFields } from '../store/useEditorState';
import { editorActionsSeam, useEditorFileFields } from './editorSession';

const isMac = () => typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform);

/** Inside a form field other than a run box, the editor's shortcuts stand aside. */
function inOtherInput(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.closest('.vq-text-run')) return false;
  return target.matches(
    'input, textarea, select, [contenteditable="true"], [contenteditable="plaintext-only"]',
  );
}

/** Delete and Escape act on the selection, outside any text being typed. */
function plainKey(event: KeyboardEvent): void {
  const target = event.target;
  if (target instanceof HTMLElement && (target.closest('.vq-text-run') || inOtherInput(target))) return;
  if (target instanceof HTMLElement && target.closest('[role="dialog"], [role="menu"]')) return;
  const store = editorStore();
  if (event.key === 'Escape') {
    store.selection.clear();
    store.setMode('select');
    store.setHelpOpen(false);
    store.setFindOpen(false);
  } else if (event.key === 'Delete' || event.key === 'Backspace') {
    const command = deleteSelected(store.getState().pages, store.selection.get());
    if (!command) return;
    event.preventDefault();
    if (store.dispatch(command)) store.selection.clear();
  }
}

/** Save, undo and redo from the keyboard while the editor is shown. */
function useEditorKeys() {
  useEffect(() => {
    const keydown = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) && !event.altKey) {
        plainKey(event);
        return;
      }
      if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
      const key = event.key.toLowerCase();
      const store = editorStore();
      if (key === 's') {
        event.preventDefault();
        editorActionsSeam.get()?.save();
        return;
      }
      if (inOtherInput(event.target)) return;
      if (key === 'f') {
        event.preventDefault();
        if (store.getState().hasDocument) store.setFindOpen(true);
        return;
      }
      if (key === 'z' && !event.shiftKey) {
        event.preventDefault();
        store.undo();
      } else if ((key === 'z' && event.shiftKey) || key === 'y') {
        event.preventDefault();
        store.redo();
      }
    };
    window.addEventListener('keydown', keydown);
    return () => window.removeEventListener('keydown', keydown);
  }, []);
}

const FileBar = memo(function FileBar() {
  const { t } = useTranslation();
  const state = useEditorFields('hasDocument', 'loading', 'findOpen');
  const actions = editorActionsSeam.use();
  const record = useEditorFileFields('saving');
  const store = editorStore();
  const shortcut = isMac() ? '⌘S' : 'Ctrl+S';
  const idle = state.hasDocument && !state.loading && !record.saving;
  return (
    <Group
      className="vq-editor-filebar"
      justify="space-between"
      px="sm"
      py={6}
      style={{ borderBottom: '1px solid var(--mantine-color-gray-3)' }}
    >
      <FileSwitcher />
      <Group gap={6}>
        <HistoryButtons />
        <Tooltip label={t('pdfTextEditor.file.find', 'Find in document')}>
          <ActionIcon
            variant={state.findOpen ? 'light' : 'subtle'}
            disabled={!state.hasDocument}
            onClick={() => store.setFindOpen(!state.findOpen)}
            aria-label={t('pdfTextEditor.file.find', 'Find in document')}
          >
            <Search size={18} />
          </ActionIcon>
        </Tooltip>
        <Tooltip label={t('pdfTextEditor.file.downloadHint', 'Save and download the edited PDF')}>
          <ActionIcon
            variant="default"
            disabled={!idle}
            onClick={() => actions?.download()}
            aria-label={t('pdfTextEditor.file.download', 'Download')}
          >
            <Download size={18} />
          </ActionIcon>
        </Tooltip>
        <Tooltip
          label={t(
            'pdfTextEditor.file.saveHint',
            'Apply changes to the file in your workspace ({{shortcut}})',
            {
              shortcut,
            },
          )}
        >
          <Button
            size="xs"
            leftSection={<Save size={16} />}
            disabled={!idle}
            loading={record.saving}
            onClick={() => actions?.save()}
          >
            {t('pdfTextEditor.file.save', 'Save PDF')}
          </Button>
        </Tooltip>
      </Group>
    </Group>
  );
});

// The bars and the stage follow the store themselves: drawn again only by what they show,
// never because the workbench around them changed (a document arriving, a save's progress).
const Toolbar = memo(EditorToolbar);
const Stage = memo(PageStage);
const openDropped = (file: File) => editorActionsSeam.get()?.openDiskFile(file);

/** The editor's workbench: the file bar, the load or save error, and the page stage. */
export function TextEditorWorkbench() {
  const { t } = useTranslation();
  const state = useEditorFields('findOpen', 'hasDocument', 'error');
  const record = useEditorFileFields('ocrRunning');
  const compact = useCompactLayout();
  useEditorKeys();
  return (
    <div
      className="vq-text-editor"
      data-testid="text-editor-workbench"
      style={{ display: 'flex', flexDirection: 'column', height: '100%', minHeight: 0 }}
    >
      {compact ? (
        <CompactTopBar />
      ) : (
        <>
          <FileBar />
          <Toolbar />
        </>
      )}
      {state.findOpen && state.hasDocument && <FindReplaceBar />}
      {state.error && (
        <Alert
          color="red"
          variant="light"
          radius={0}
          withCloseButton
          onClose={() => editorStore().setError(null)}
        >
          {state.error}
        </Alert>
      )}
      {record.ocrRunning && (
        <Group gap="xs" px="sm" py={6} data-testid="text-editor-ocr-running" role="status">
          <Loader size="xs" />
          <Text size="sm">{t('pdfTextEditor.ocr.running', 'Recognizing text...')}</Text>
        </Group>
      )}
      <Stage onDropFile={openDropped} />
      {compact && <CompactActionBar />}
    </div>
  );
}
