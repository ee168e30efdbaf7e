import { useCallback, useEffect, useLayoutEffect, useMemo, useRef } from 'react';

import { useFileContext, useFileState } from '../../files/model/hooks';
import { createVersionedOutputs } from '../../files/model/stubs';
import { useFrameFiles } from '../../services/seams/frameFiles';
import { useNavigationActions, useNavigationState } from '../../services/navigation/NavigationProvider';
import { downloadBlob } from '../../lib/downloadFile';
import { loadEditorEngine } from '../engine/pdfiumEngine';
import { loadDocument } from '../model/progressiveLoader';
import { exportDocument } from '../save/exportDocument';
import { editorStore } from '../store/storeInstance';
import { useEditorFields } from '../store/useEditorState';
import { chooseFileToOpen, fileKey, isPdfFile } from './chooseFile';
import {
  askEditorDialog,
  editorActionsSeam,
  editorFileSeam,
  updateEditorFile,
  useEditorFileFields,
  type EditorActions,
} from './editorSession';
import { useEditorOcr } from './useEditorOcr';
import { gatherSaveRisks, hasRisk, riskKey, riskLines } from './saveRisks';

export const TEXT_EDITOR_TOOL_ID = 'pdfTextEditor';

/** A file waiting for its password: the same road is taken again with it. */
interface PendingPasswordFile {
  file: File;
  fileId: string | null;
}

const noMetadataYet = () => Promise.resolve(null);

const yieldOnce = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/**
 * The editor's side of the workspace: which file opens, opening chosen files,
 * saving and downloading, and putting results back as new versions.
 */
export function useEditorFileFlow(): EditorActions & {
  submitPassword: (password: string) => void;
  cancelPassword: () => void;
  applyResult: (bytes: Uint8Array, name: string, toolId: string) => Promise<boolean>;
} {
  const store = editorStore();
  const state = useEditorFields('loading', 'passwordPrompt', 'hasDocument', 'dirty');
  const context = useFileContext();
  const { selectedTool } = useNavigationState();
  const nav = useNavigationActions();
  const { files: frameFiles, activeFileIndex } = useFrameFiles();
  const selectedIds = useFileState((fileState) => fileState.ui.selectedFileIds);
  const allIds = useFileState((fileState) => fileState.files.ids);
  const live = useRef({ context, nav });
  live.current = { context, nav };

  /** Opens bytes in the editor; true when the document is open and asks for nothing. */
  const openInEditor = useCallback(
    async (file: File, fileId: string | null, password?: string): Promise<boolean> => {
      const shown = store.document;
      const { baseName, fileName, fileId: shownId, confirmedRisks } = editorFileSeam.get();
      updateEditorFile({ baseName: file.name, fileName: file.name, fileId, confirmedRisks: null });
      store.setPendingPasswordFile({ file, fileId } satisfies PendingPasswordFile);
      // The read starts now, so it runs while the engine loads and the editor's view is
      // drawn for the first time; the loader would only ask for the bytes after that.
      const reading = file.arrayBuffer();
      reading.catch(() => undefined);
      const engine = await loadEditorEngine();
      await loadDocument(
        store,
        engine,
        { name: file.name, arrayBuffer: () => reading, source: file },
        password,
      );
      // A file that did not open leaves the open document in place: it keeps its own name
      // and workspace file, or a save would be named after, and filed under, the other one.
      if (shown && store.document === shown)
        updateEditorFile({ baseName, fileName, fileId: shownId, confirmedRisks });
      const after = store.getState();
      return after.hasDocument && !after.error && !after.passwordPrompt && !after.loading;
    },
    [store],
  );

  const openWorkspaceFileNow = useCallback(
    async (id: string, password?: string) => {
      const file = live.current.context.selectors.getFile(id);
      if (!file) return;
      updateEditorFile({ requestedId: id, triedKey: fileKey({ id }) });
      // Only a failed open is held against the file: after the editor let a good
      // document go (the user left it), coming back opens the file again.
      if (await openInEditor(file, id, password)) updateEditorFile({ triedKey: null });
    },
    [openInEditor],
  );

  const openDiskFileNow = useCallback(
    async (file: File, password?: string) => {
      if (!(await openInEditor(file, null, password))) return;
      const [added] = await live.current.context.actions.addFiles([file], {
        selectFiles: false,
        skipAutomaticPasswordPrompt: password !== undefined,
      });
      if (!added) return;
      updateEditorFile({
        fileId: added.fileId,
        requestedId: added.fileId,
        triedKey: null,
      });
      live.current.context.actions.setSelectedFiles([added.fileId]);
    },
    [openInEditor],
  );

  /** Asks before an open would throw away unsaved edits. */
  const confirmDiscard = useCallback(
    async (name: string) => !store.getState().dirty || (await askEditorDialog({ kind: 'discard', name })),
    [store],
  );

  const openWorkspaceFile = useCallback(
    (id: string) => {
      const name = live.current.context.selectors.getFile(id)?.name ?? '';
      void (async () => {
        if (!(await confirmDiscard(name))) return;
        live.current.context.actions.setSelectedFiles([id]);
        await openWorkspaceFileNow(id);
      })();
    },
    [confirmDiscard, openWorkspaceFileNow],
  );

  const openDiskFile = useCallback(
    (file: File) => {
      if (!isPdfFile(file)) return;
      void (async () => {
        if (!(await confirmDiscard(file.name))) return;
        await openDiskFileNow(file);
      })();
    },
    [confirmDiscard, openDiskFileNow],
  );

  const pickFile = useCallback(() => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = 'application/pdf,.pdf';
    input.onchange = () => {
      const file = input.files?.[0];
      if (file) openDiskFile(file);
    };
    input.click();
  }, [openDiskFile]);

  /**
   * Puts bytes into the workspace as the next version of the current file, or as a new file.
   * `stored` runs once the result is in the store; a new version's, before the workspace shows it.
   */
  const applyResult = useCallback(
    async (bytes: Uint8Array, name: string, toolId: string, stored?: () => void): Promise<boolean> => {
      const document = store.document;
      const stillSame = () => store.document === document && document !== null;
      const { context: files } = live.current;
      const file = new File([bytes as Uint8Array<ArrayBuffer>], name, { type: 'application/pdf' });
      const currentId = editorFileSeam.get().fileId;
      const parent = currentId ? files.store.getState().files.byId[currentId] : undefined;
      updateEditorFile({ busy: true });
      try {
        if (parent) {
          // The new version's thumbnail and page facts are drawn after it is stored and shown:
          // drawing them first held the save back by a page render and a read of the file.
          const outputs = await createVersionedOutputs([file], parent, toolId, noMetadataYet);
          const [stub] = outputs.stubs;
          if (!stillSame() || !stub) return false;
          await files.actions.consumeFiles([parent.id], outputs.files, outputs.stubs, {
            stored: () => {
              if (!stillSame()) return;
              // Recorded before the workspace changes, so the change never looks like the file went away.
              updateEditorFile({ fileName: name, fileId: stub.id, requestedId: stub.id, triedKey: null });
              stored?.();
            },
          });
          files.actions.hydrateConsumedOutputs(outputs.stubs.map((output) => output.id));
          return stillSame();
        }
        if (!stillSame()) return false;
        const [added] = await files.actions.addFiles([file], { selectFiles: true, derivedFromTool: true });
        if (!stillSame()) return false;
        if (added)
          updateEditorFile({
            fileName: name,
            fileId: added.fileId,
            requestedId: added.fileId,
            triedKey: null,
          });
        stored?.();
        return true;
      } finally {
        updateEditorFile({ busy: false });
      }
    },
    [store],
  );

  const save = useCallback(
    async (download: boolean) => {
      const record = editorFileSeam.get();
      const document = store.document;
      if (record.saving || !document || store.getState().loading) return;
      updateEditorFile({ saving: true });
      let releaseRefresh = () => {};
      try {
        const risks = gatherSaveRisks(document, store.writer?.droppedCharacters() ?? []);
        const key = riskKey(risks);
        if (hasRisk(risks) && editorFileSeam.get().confirmedRisks !== key) {
          if (!(await askEditorDialog({ kind: 'risks', lines: riskLines(risks) }))) return;
          updateEditorFile({ confirmedRisks: key });
        }
        // Positions read back after the last keystroke wait for the save to land.
        releaseRefresh = store.holdPositionRefresh();
        store.setError(null);
        await yieldOnce();
        const opened = await document.openedFile();
        if (store.document !== document) return;
        const position = store.savedPosition();
        const result = exportDocument(
          document,
          editorFileSeam.get().baseName ?? undefined,
          undefined,
          opened,
        );
        // Marked saved as soon as the version is stored; the workspace's render follows.
        const markSaved = () => {
          store.markSaved(position);
          releaseRefresh();
        };
        if (!(await applyResult(result.bytes, result.filename, TEXT_EDITOR_TOOL_ID, markSaved))) return;
        if (download)
          await downloadBlob(
            new Blob([result.bytes as Uint8Array<ArrayBuffer>], { type: 'application/pdf' }),
            result.filename,
          );
      } catch (error) {
        store.setError(messageOf(error));
      } finally {
        releaseRefresh();
        updateEditorFile({ saving: false });
      }
    },
    [applyResult, store],
  );

  const submitPassword = useCallback(
    (password: string) => {
      const pending = store.pendingPasswordFile() as PendingPasswordFile | null;
      store.clearPasswordPrompt();
      if (!pending) return;
      if (pending.fileId) void openWorkspaceFileNow(pending.fileId, password);
      else void openDiskFileNow(pending.file, password);
    },
    [openDiskFileNow, openWorkspaceFileNow, store],
  );

  const cancelPassword = useCallback(() => store.clearPasswordPrompt(), [store]);

  // Which file opens by itself while the editor is the selected tool. Decided before the
  // editor's first paint, so the file's read runs while the browser draws the new view.
  const activeId = frameFiles[activeFileIndex]?.id ?? null;
  useLayoutEffect(() => {
    if (selectedTool !== TEXT_EDITOR_TOOL_ID || state.loading || state.passwordPrompt) return;
    const record = editorFileSeam.get();
    const currentGone = record.fileId !== null && !allIds.includes(record.fileId);
    if (state.hasDocument && !currentGone) return;
    const candidate = chooseFileToOpen({ requestedId: record.requestedId, selectedIds, activeId, allIds });
    if (!candidate) return;
    if (fileKey({ id: candidate }) === record.triedKey && !currentGone) return;
    void openWorkspaceFileNow(candidate);
  }, [
    selectedTool,
    state.loading,
    state.passwordPrompt,
    state.hasDocument,
    selectedIds,
    allIds,
    activeId,
    openWorkspaceFileNow,
  ]);

  // Unsaved edits hold navigation inside the application and arm the leave-page prompt.
  useEffect(() => {
    live.current.nav.setHasUnsavedChanges(state.dirty);
    if (!state.dirty) return;
    const warn = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      event.returnValue = '';
    };
    window.addEventListener('beforeunload', warn);
    return () => window.removeEventListener('beforeunload', warn);
  }, [state.dirty]);
  useEffect(() => () => live.current.nav.setHasUnsavedChanges(false), []);

  const reopen = useCallback((file: File) => openInEditor(file, editorFileSeam.get().fileId), [openInEditor]);
  const ocr = useEditorOcr(applyResult, reopen);

  const fileRecord = useEditorFileFields('fileName', 'fileId');
  const actions = useMemo<EditorActions>(
    () => ({
      fileName: fileRecord.fileName,
      fileId: fileRecord.fileId,
      save: () => void save(false),
      download: () => void save(true),
      pickFile,
      openWorkspaceFile,
      openDiskFile,
      runOcr: ocr.run,
      ocrAvailable: ocr.available,
    }),
    [
      fileRecord.fileName,
      fileRecord.fileId,
      save,
      pickFile,
      openWorkspaceFile,
      openDiskFile,
      ocr.run,
      ocr.available,
    ],
  );
  useEffect(() => {
    editorActionsSeam.set(actions);
  }, [actions]);
  useEffect(() => () => editorActionsSeam.set(null), []);

  return { ...actions, submitPassword, cancelPassword, applyResult };
}
