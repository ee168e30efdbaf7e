import './fileEditor.css';

import {
  DndContext,
  KeyboardSensor,
  pointerWithin,
  useSensor,
  useSensors,
  type DragEndEvent,
} from '@dnd-kit/core';
import { Button, Group, LoadingOverlay, Modal, Stack, Text } from '@mantine/core';
import { FilePlus2, FolderOpen, Smartphone } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { filesFromDrop, isFileDrag } from '../files/drop/dropHelpers';
import { useFileActions, useFileContext, useFileState, useWorkbenchFiles } from '../files/model/hooks';
import type { TarnwellFileStub } from '../files/model/types';
import { useNavigationActions, useNavigationState } from '../services/navigation/NavigationProvider';
import { useFrameFiles } from '../services/seams/frameFiles';
import { fileDialogSeam } from '../services/seams/workbenchSeams';
import { translate } from '../i18n/translate';
import { phoneUploadSeam } from '../library/librarySeams';
import { useAppConfig } from '../server/AppConfigProvider';
import { isLeftOutOfRun, toolFlowSelectionSeam } from '../services/toolWorkflow/flowSelection';
import { DEFAULT_SUPPORTED_FORMATS } from '../tools/registry/fileFormats';
import { useToolRegistry } from '../services/toolRegistry/toolRegistryContext';
import { releasePoint, ReleasePointSensor } from '../ui/dragging/releasePointSensor';
import { showToast } from '../ui/toasts/toastStore';
import { availableCardActions, type CardAction } from './cardActions';
import { extensionLabel } from './cardFormat';
import { FileCard } from './FileCard';
import { reorderAfterDrop, trimSelection } from './reorder';
import { CloseFilesConfirmModal } from '../library/CloseFilesConfirmModal';
import { serverStorageSeam, versionHistorySeam } from './seams';
import { ShareFileModal, UploadToServerModal } from './ServerDialogs';
import { useCardOperations } from './useCardOperations';

const NO_SERVER = { storageEnabled: false, sharingEnabled: false, shareLinksEnabled: false };
// Kept as one object: a new one each render would give the drag area new sensors, and
// every card would be drawn again with it.
const POINTER_OPTIONS = { activationConstraint: { distance: 6 } };

/** The card a drag was let go over: the library's own answer is the last move it drew. */
function dropTarget(event: DragEndEvent): string | null {
  const released = releasePoint(event);
  if (!released) return event.over ? String(event.over.id) : null;
  for (const element of document.elementsFromPoint(released.x, released.y)) {
    const card = element.closest<HTMLElement>('[data-file-card]');
    if (card) return card.dataset.fileCard!;
  }
  return null;
}

export interface FileEditorProps {
  toolMode?: boolean;
  supportedExtensions?: string[];
}

function isReadOnlyCopy(stub: TarnwellFileStub): boolean {
  return (
    Boolean(stub.remoteStorageId) &&
    (stub.remoteOwnedByCurrentUser === false || Boolean(stub.remoteSharedViaLink))
  );
}

/** The file editor: one card per workbench file, in workbench order. */
export function FileEditor({ toolMode = false, supportedExtensions = ['pdf'] }: FileEditorProps) {
  const { t } = useTranslation();
  const stubs = useWorkbenchFiles();
  const selected = useFileState((state) => state.ui.selectedFileIds);
  const errors = useFileState((state) => state.ui.errorFileIds);
  const pinned = useFileState((state) => state.pinnedFiles, Object.is);
  const processing = useFileState((state) => state.ui.isProcessing, Object.is);
  const actions = useFileActions();
  const operations = useCardOperations();
  const nav = useNavigationActions();
  const { selectedTool } = useNavigationState();
  const registry = useToolRegistry();
  const frameFiles = useFrameFiles();
  const server = serverStorageSeam.use();
  const versionHistory = versionHistorySeam.use();
  const openPicker = fileDialogSeam.use();
  const PhoneUpload = phoneUploadSeam.use();
  const { config } = useAppConfig();
  const [phoneOpen, setPhoneOpen] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const noticeShown = useRef(new Set<string>());
  const [readOnlyNotice, setReadOnlyNotice] = useState(false);
  const [closing, setClosing] = useState<TarnwellFileStub | null>(null);
  const [serverDialog, setServerDialog] = useState<{
    kind: 'upload' | 'share';
    stub: TarnwellFileStub;
  } | null>(null);

  const maxFiles = toolMode ? registry.getSelectedTool(selectedTool)?.maxFiles : undefined;
  const limit = maxFiles !== undefined && maxFiles > 0 ? maxFiles : undefined;
  const { store } = useFileContext();
  const trimToLimit = useCallback(() => {
    const current = store.getState().ui.selectedFileIds;
    const trimmed = trimSelection(current, limit);
    if (trimmed.length !== current.length) actions.setSelectedFiles(trimmed);
  }, [store, limit, actions]);
  // Only a change of the maximum trims: files chosen before the editor was shown (handed
  // over, or picked in the library) stay as the user chose them.
  const shownLimit = useRef(limit);
  useEffect(() => {
    if (shownLimit.current === limit) return;
    shownLimit.current = limit;
    trimToLimit();
  }, [limit, trimToLimit]);
  const runScope = toolFlowSelectionSeam.use();

  const supported = (stub: TarnwellFileStub) =>
    supportedExtensions.some(
      (extension) => extension.toLowerCase() === extensionLabel(stub.name ?? '').toLowerCase(),
    );

  const addFiles = useCallback(
    async (files: File[]) => {
      if (files.length === 0) return;
      try {
        const added = await actions.addFiles(files, { selectFiles: true });
        if (toolMode) trimToLimit();
        const count = added.length;
        showToast({
          alertType: 'success',
          title:
            count === 1
              ? translate('fileEditor.addedOne', 'Added {{count}} file', { count })
              : translate('fileEditor.addedMany', 'Added {{count}} files', { count }),
          durationMs: 4_000,
        });
      } catch (error) {
        showToast({
          alertType: 'error',
          title: translate('fileEditor.errorTitle', 'Error'),
          body:
            error instanceof Error
              ? error.message
              : translate('fileEditor.addFailed', 'Failed to process files'),
        });
      }
    },
    [actions, toolMode, trimToLimit],
  );

  const open = useCallback(
    (stub: TarnwellFileStub) => {
      const index = frameFiles.files.findIndex((file) => file.id === stub.id);
      if (index >= 0) frameFiles.setActiveFileIndex(index);
      nav.setWorkbench('viewer');
    },
    [frameFiles, nav],
  );

  const onClick = useCallback(
    (stub: TarnwellFileStub) => {
      actions.clearFileError(stub.id);
      if (isReadOnlyCopy(stub) && !noticeShown.current.has(stub.id)) {
        noticeShown.current.add(stub.id);
        setReadOnlyNotice(true);
      }
    },
    [actions],
  );

  const toggleSelect = (id: string) => {
    const next = selected.includes(id) ? selected.filter((other) => other !== id) : [...selected, id];
    actions.setSelectedFiles(trimSelection(next, limit));
  };

  const onAction = useCallback(
    async (action: CardAction, stub: TarnwellFileStub) => {
      switch (action) {
        case 'openInViewer':
          return open(stub);
        case 'pin':
          return operations.togglePin(stub);
        case 'download':
          return operations.download(stub);
        case 'upload':
        case 'update':
          return setServerDialog({ kind: 'upload', stub });
        case 'share':
          return setServerDialog({ kind: 'share', stub });
        case 'unzip':
          return operations.unzip(stub);
        case 'versionHistory':
          return versionHistory?.(stub);
        case 'close':
          setClosing(stub);
      }
    },
    [open, operations, versionHistory],
  );

  // The cards get callbacks that never change and call the latest handlers: a changed file
  // then redraws its own card only, not all of them.
  const latest = useRef({ toggleSelect, open, onAction });
  latest.current = { toggleSelect, open, onAction };
  const cardCallbacks = useMemo(
    () => ({
      onToggleSelect: (id: string) => latest.current.toggleSelect(id),
      onOpen: (stub: TarnwellFileStub) => latest.current.open(stub),
      onAction: (action: CardAction, target: TarnwellFileStub) =>
        void latest.current.onAction(action, target),
      onUnlock: (target: TarnwellFileStub) => actions.openEncryptedUnlockPrompt(target.id),
    }),
    [actions],
  );
  // One list per record, kept while the record is.
  const settings = server?.settings ?? NO_SERVER;
  const hasServer = server !== null;
  const hasHistory = versionHistory !== null;
  const cardActionsOf = useMemo(() => {
    const lists = new WeakMap<TarnwellFileStub, CardAction[]>();
    return (stub: TarnwellFileStub) => {
      let list = lists.get(stub);
      if (!list) {
        list = availableCardActions(stub, settings).filter(
          (action) =>
            (action !== 'versionHistory' || hasHistory) &&
            ((action !== 'upload' && action !== 'update' && action !== 'share') || hasServer),
        );
        lists.set(stub, list);
      }
      return list;
    };
  }, [settings, hasServer, hasHistory]);

  const sensors = useSensors(useSensor(ReleasePointSensor, POINTER_OPTIONS), useSensor(KeyboardSensor));
  const onDragEnd = (event: DragEndEvent) => {
    const moved = String(event.active.id);
    const target = dropTarget(event);
    if (target === null || moved === target) return;
    const ids = stubs.map((stub) => stub.id);
    actions.reorderFiles(reorderAfterDrop(ids, moved, target));
    showToast({
      alertType: 'neutral',
      title: translate('fileEditor.reordered', 'File reordered'),
      durationMs: 2_000,
    });
  };

  const addCard = (
    <div className="vq-fe-add" data-empty={stubs.length === 0 || undefined}>
      <FilePlus2 size={32} />
      <Button variant="light" onClick={() => input.current?.click()}>
        {t('fileEditor.uploadFromComputer', 'Upload from computer')}
      </Button>
      {config?.enableMobileScanner === true && PhoneUpload && (
        <Button variant="light" leftSection={<Smartphone size={16} />} onClick={() => setPhoneOpen(true)}>
          {t('fileEditor.uploadFromPhone', 'Upload from phone')}
        </Button>
      )}
      {openPicker && (
        <Button variant="subtle" leftSection={<FolderOpen size={16} />} onClick={openPicker}>
          {t('fileEditor.addFiles', 'Add Files')}
        </Button>
      )}
      <Text size="xs" c="dimmed">
        {t('fileEditor.dropAnywhere', 'or drop files anywhere')}
      </Text>
      <input
        ref={input}
        type="file"
        multiple
        hidden
        onChange={(event) => {
          const chosen = [...(event.currentTarget.files ?? [])];
          event.currentTarget.value = '';
          void addFiles(chosen);
        }}
      />
    </div>
  );

  return (
    <div
      className="vq-file-editor"
      data-testid="file-editor"
      onDragOver={(event) => {
        if (isFileDrag(event.dataTransfer)) event.preventDefault();
      }}
      onDrop={(event) => {
        if (!isFileDrag(event.dataTransfer)) return;
        event.preventDefault();
        void filesFromDrop(event.dataTransfer).then(addFiles);
      }}
    >
      <LoadingOverlay visible={processing} />
      <DndContext sensors={sensors} collisionDetection={pointerWithin} onDragEnd={onDragEnd}>
        <div className="vq-fe-grid">
          {stubs.map((stub) => (
            <FileCard
              key={stub.id}
              stub={stub}
              actions={cardActionsOf(stub)}
              selected={selected.includes(stub.id)}
              pinned={pinned.has(stub.id)}
              failed={errors.includes(stub.id)}
              supported={supported(stub)}
              excluded={toolMode && isLeftOutOfRun(runScope, stub.id)}
              onClick={onClick}
              {...cardCallbacks}
            />
          ))}
          {addCard}
        </div>
      </DndContext>
      <Modal
        opened={readOnlyNotice}
        onClose={() => setReadOnlyNotice(false)}
        centered
        title={t('fileEditor.readOnlyTitle', 'Read-only server copy')}
      >
        <Stack>
          <Text>
            {t(
              'fileEditor.readOnlyBody',
              'You do not have edit rights to the server version of this file. Any edits you make will be saved as a local copy.',
            )}
          </Text>
          <Group justify="flex-end">
            <Button onClick={() => setReadOnlyNotice(false)}>{t('fileEditor.gotIt', 'Got it')}</Button>
          </Group>
        </Stack>
      </Modal>
      {phoneOpen && PhoneUpload && <PhoneUpload onClose={() => setPhoneOpen(false)} />}
      {server && serverDialog?.kind === 'upload' && (
        <UploadToServerModal stub={serverDialog.stub} server={server} onClose={() => setServerDialog(null)} />
      )}
      {server && serverDialog?.kind === 'share' && (
        <ShareFileModal stub={serverDialog.stub} server={server} onClose={() => setServerDialog(null)} />
      )}
      <CloseFilesConfirmModal
        opened={closing !== null}
        fileNames={closing?.name ? [closing.name] : []}
        message={t('fileEditor.closeConfirm', 'Are you sure you want to close this file?')}
        confirmLabel={t('fileEditor.closeFile', 'Close File')}
        onCancel={() => setClosing(null)}
        onConfirm={() => {
          const stub = closing!;
          setClosing(null);
          void operations.close(stub);
        }}
      />
    </div>
  );
}

/**
 * The file editor as the workbench shows it: while a tool is selected it serves that
 * tool's file choice, offering the tool's own formats or else the common ones.
 */
export function WorkbenchFileEditor() {
  const { selectedTool } = useNavigationState();
  const registry = useToolRegistry();
  if (!selectedTool) return <FileEditor />;
  const formats = registry.getSelectedTool(selectedTool)?.supportedFormats ?? DEFAULT_SUPPORTED_FORMATS;
  return <FileEditor toolMode supportedExtensions={[...formats]} />;
}
