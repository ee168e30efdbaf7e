import { useCallback, useEffect, useMemo, useReducer, useRef } from 'react';

import { useFileActions, useFileSelectors, useWorkbenchFiles } from '../../files/model/hooks';
import { generateProcessedFileMetadata } from '../../files/thumbnails/pageMetadata';
import { useNavigationActions } from '../../services/navigation/NavigationProvider';
import { useFrameFiles } from '../../services/seams/frameFiles';
import { translate } from '../../i18n/translate';
import { downloadBlob } from '../../lib/downloadFile';
import { showToast } from '../../ui/toasts/toastStore';
import { buildTrackPdf } from '../build/buildTrack';
import { planDownloads, type DownloadMode } from '../build/downloads';
import { createSaveGate, saveTracks, type SaveEnvironment, type SaveOutcome } from '../build/saveTracks';
import { sourceReader } from '../build/sourceBytes';
import { changedTrackIds, isDirty, relatedTrackIds } from '../state/pages';
import { editorReducer, initialEditorState } from '../state/reducer';
import { syncSourcesOf } from '../state/sources';
import type { EditorAction, EditorState, Track } from '../state/types';

const SAVE_TOAST_ID = 'page-editor-save';

function saveFailedToast(error: unknown): void {
  console.error('[PageTracks] save failed', error);
  showToast({
    id: SAVE_TOAST_ID,
    alertType: 'error',
    title: translate('pageEditor.saveFailed', "Couldn't save changes"),
    body: translate('pageEditor.saveFailedBody', "Your edits haven't been lost. Try saving again."),
  });
}

/** The page editor's state, bound to the workbench files, the engine and the navigation guard. */
export function usePageEditor() {
  const stubs = useWorkbenchFiles();
  const fileActions = useFileActions();
  const selectors = useFileSelectors();
  const nav = useNavigationActions();
  const frameFiles = useFrameFiles();
  const frameFilesRef = useRef(frameFiles);
  frameFilesRef.current = frameFiles;
  // The files open now become tracks in the first drawing rather than an effect later,
  // which would draw the editor empty first; the effect then finds nothing changed.
  const [state, dispatch] = useReducer(editorReducer, stubs, (opened) =>
    editorReducer(initialEditorState(), { type: 'sync', sources: syncSourcesOf(opened) }),
  );
  const stateRef = useRef<EditorState>(state);
  stateRef.current = state;
  const gate = useMemo(() => createSaveGate(), []);

  useEffect(() => dispatch({ type: 'sync', sources: syncSourcesOf(stubs) }), [stubs]);

  const dirty = isDirty(state.present, state.baseline);
  useEffect(() => {
    fileActions.setHasUnsavedChanges(dirty);
  }, [dirty, fileActions]);
  useEffect(() => () => fileActions.setHasUnsavedChanges(false), [fileActions]);

  const environment = useMemo((): SaveEnvironment => {
    const files = { stubOf: selectors.getTarnwellFileStub, fileOf: selectors.getFile };
    return {
      ...files,
      workbenchIds: () => selectors.getAllFileIds(),
      build: (track: Track) => buildTrackPdf(track.pages, sourceReader(files)),
      pageMetadata: async (file) => (await generateProcessedFileMetadata(file)) ?? null,
      consumeFiles: (inputs, outputs, outputStubs, options) =>
        fileActions.consumeFiles(inputs, outputs, outputStubs, options),
      addFiles: (added) => fileActions.addFiles(added, { selectFiles: false, allowDuplicates: true }),
      closeFiles: (ids) => fileActions.removeFiles(ids, false),
      reorderFiles: (ids) => fileActions.reorderFiles(ids),
      onProgress: (done, total) => {
        if (total === 0) return;
        showToast({
          id: SAVE_TOAST_ID,
          alertType: 'neutral',
          title: translate('pageEditor.saving', 'Saving {{done}} of {{total}}', { done, total }),
          progressBarPercentage: (done / total) * 100,
          isPersistentPopup: done < total,
        });
      },
    };
  }, [selectors, fileActions]);

  /** Saves the changed tracks (or some of them); one save at a time. */
  const save = useCallback(
    (onlyIds?: readonly string[]): Promise<SaveOutcome> =>
      gate.run(async () => {
        const { files, activeFileIndex } = frameFilesRef.current;
        const viewed = files[activeFileIndex]?.id;
        const outcome = await saveTracks(stateRef.current, environment, onlyIds);
        if (outcome.ok) {
          dispatch({ type: 'reconcileAfterSave', dropTrackIds: outcome.dropTrackIds, order: outcome.order });
          // The viewer's file is kept by its place; emptied files closed and split files
          // placed before it would move it, so it is found again by its (new) id.
          const place = viewed ? outcome.order.indexOf(outcome.versions[viewed] ?? viewed) : -1;
          if (place >= 0 && place !== activeFileIndex) frameFilesRef.current.setActiveFileIndex(place);
        } else saveFailedToast(outcome.error);
        return outcome;
      }),
    [gate, environment],
  );

  useEffect(() => {
    nav.registerUnsavedChangesChecker(() => isDirty(stateRef.current.present, stateRef.current.baseline));
    nav.registerNavigationWarningHandlers({
      onApplyAndContinue: async () => {
        const outcome = await save();
        if (!outcome.ok) {
          showToast({
            alertType: 'error',
            title: translate('pageEditor.guardSaveFailed', 'Saving page edits failed'),
          });
          throw outcome.error;
        }
      },
      onDiscardAndContinue: () => dispatch({ type: 'reset' }),
    });
    return () => {
      nav.unregisterUnsavedChangesChecker();
      nav.unregisterNavigationWarningHandlers();
    };
  }, [nav, save]);

  const download = useCallback(
    async (mode: DownloadMode, selected: ReadonlySet<string>) => {
      const { present, baseline } = stateRef.current;
      try {
        const items = planDownloads(present, baseline, mode, selected);
        const prepared: Array<{ blob: Blob; name: string }> = [];
        for (const item of items) {
          if (item.kind === 'asIs') {
            const file = selectors.getFile(item.fileId);
            if (!file) throw new Error(`${item.name} is no longer open`);
            prepared.push({ blob: file, name: item.name });
          } else {
            const bytes = await environment.build(item.track);
            prepared.push({
              blob: new Blob([bytes as Uint8Array<ArrayBuffer>], { type: 'application/pdf' }),
              name: item.name,
            });
          }
        }
        for (const { blob, name } of prepared) await downloadBlob(blob, name);
      } catch (error) {
        console.error('[PageTracks] download failed', error);
        showToast({
          alertType: 'error',
          title: translate('pageEditor.downloadFailed', "Couldn't download"),
          body: translate(
            'pageEditor.downloadFailedBody',
            "The edited files couldn't be prepared. Try again.",
          ),
        });
      }
    },
    [environment, selectors],
  );

  /** Takes files out of the workbench (the store keeps them), forgetting their unsaved edits. */
  const discardAndClose = useCallback(
    (fileIds: readonly string[]) => {
      const related = relatedTrackIds(stateRef.current.present, fileIds);
      dispatch({ type: 'revert', fileIds: related });
      const open = related.filter((id) => selectors.getTarnwellFileStub(id));
      if (open.length > 0) void fileActions.removeFiles(open, false);
    },
    [fileActions, selectors],
  );

  const saveAndClose = useCallback(
    async (fileIds: readonly string[]) => {
      const related = relatedTrackIds(stateRef.current.present, fileIds);
      const outcome = await save(related);
      if (!outcome.ok) return false;
      const closing = fileIds
        .map((id) => outcome.versions[id] ?? id)
        .filter((id) => selectors.getTarnwellFileStub(id));
      if (closing.length > 0) await fileActions.removeFiles(closing, false);
      return true;
    },
    [fileActions, save, selectors],
  );

  const hasChangesIn = useCallback((fileIds: readonly string[]) => {
    const { present, baseline } = stateRef.current;
    const related = new Set(relatedTrackIds(present, fileIds));
    return changedTrackIds(present, baseline).some((id) => related.has(id));
  }, []);

  const act = useCallback((action: EditorAction) => dispatch(action), []);

  return {
    state,
    dispatch: act,
    dirty,
    save,
    download,
    discardAndClose,
    saveAndClose,
    hasChangesIn,
    stubs,
    gate,
  };
}
