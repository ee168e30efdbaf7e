import { ActionIcon, Alert, Button, Group, Loader, Text, Tooltip } from '@mantine/core';
import { Download, Save, Search } from 'lucide-react';
import { memo } from 'react';
import { useTranslation } from 'react-i18next';

import { isInsideDialog } from '../../services/keyboard/editableTarget';
import { SHORTCUT_PRIORITY } from '../../services/keyboard/priorities';
import { useShortcuts } from '../../services/keyboard/useShortcut';
import { useNoticeableWait } from '../../ui/LoadingView';
import { deleteSelected } from '../commands/objectActions';
import { CompactActionBar } from '../panels/compact/CompactActionBar';
import { CompactTopBar } from '../panels/compact/CompactTopBar';
import { useCompactLayout } from '../panels/compact/useCompactLayout';
import { EditorToolbar } from '../panels/EditorToolbar';
import { FileSwitcher } from '../panels/FileSwitcher';
import { HistoryButtons } from '../panels/HistoryButtons';
import { FindReplaceBar } from '../panels/find/FindReplaceBar';
import { RUN_BOX } from '../panels/shortcuts/editorShortcuts';
import { PageStage } from '../stage/PageStage';
import { editorStore } from '../store/storeInstance';
import { useEditorFields } from '../store/useEditorState';
import { editorActionsSeam, useEditorFileFields } from './editorSession';

const isMac = () => typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform);

const command = (event: KeyboardEvent, ...keys: string[]) =>
  (event.ctrlKey || event.metaKey) && !event.altKey && keys.includes(event.key.toLowerCase());

/** Save, undo, redo, find, Delete and Escape from the keyboard while the editor is shown. */
function useEditorKeys() {
  useShortcuts([
    {
      id: 'text-editor-save',
      priority: SHORTCUT_PRIORITY.editor,
      // Saving works from any field.
      whileTyping: true,
      keyTest: (event) => command(event, 's'),
      perform: (event) => {
        event.preventDefault();
        editorActionsSeam.get()?.save();
      },
    },
    {
      id: 'text-editor-history',
      priority: SHORTCUT_PRIORITY.editor,
      // A run box is the editor's own: undo there takes back its typing.
      whileTyping: RUN_BOX,
      keyTest: (event) => command(event, 'f', 'z', 'y'),
      perform: (event) => {
        event.preventDefault();
        const store = editorStore();
        const key = event.key.toLowerCase();
        if (key === 'f') {
          if (store.getState().hasDocument) store.setFindOpen(true);
        } else if (key === 'z' && !event.shiftKey) store.undo();
        else store.redo();
      },
    },
    {
      // Delete and Escape act on the selection, outside any text being typed.
      id: 'text-editor-selection',
      priority: SHORTCUT_PRIORITY.editor,
      keyTest: (event) =>
        !event.ctrlKey &&
        !event.metaKey &&
        !event.altKey &&
        ['Escape', 'Delete', 'Backspace'].includes(event.key) &&
        !isInsideDialog(event.target),
      perform: (event) => {
        const store = editorStore();
        if (event.key === 'Escape') {
          store.selection.clear();
          store.setMode('select');
          store.setHelpOpen(false);
          store.setFindOpen(false);
          return;
        }
        const deletion = deleteSelected(store.getState().pages, store.selection.get());
        if (!deletion) return false;
        event.preventDefault();
        if (store.dispatch(deletion)) store.selection.clear();
      },
    },
  ]);
}

const FileBar = memo(function FileBar() {
  const { t } = useTranslation();
  const state = useEditorFields('hasDocument', 'loading', 'findOpen');
  const actions = editorActionsSeam.use();
  const record = useEditorFileFields('saving');
  const store = editorStore();
  const shortcut = isMac() ? '⌘S' : 'Ctrl+S';
  const idle = state.hasDocument && !state.loading && !record.saving;
  const slowSave = useNoticeableWait(record.saving);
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
            loading={slowSave}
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
