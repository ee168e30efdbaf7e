// The document view with editing: the annotation layer on each page, the save path
// that turns pending edits into a new version, and the guard against leaving with
// unsaved edits.
import { useCallback, useEffect, useMemo, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';

import { readFileBytes } from '../../engines';
import {
  computePageMetadata,
  useFileActions,
  useFileSelectors,
  type TarnwellFileStub,
} from '../../files/model';
import { useNavigationActions, useNavigationState } from '../../services/navigation/NavigationProvider';
import { useOptionalSignature } from '../../signatures/SignatureProvider';
import { SignaturePlacementLayer } from '../../signatures/SignaturePlacementLayer';
import { showToast } from '../../ui/toasts/toastStore';
import { AnnotationLayer } from '../annotation/AnnotationLayer';
import { FormBar } from '../formBar/FormBar';
import { FormFieldLayer, useFormFieldsOf } from '../formLayers/FormFieldLayer';
import { FormWidgetsOffCanvas } from '../formLayers/FormWidgetsOffCanvas';
import { ViewerSidebars } from '../panels/ViewerSidebars';
import { RulerControls } from '../ruler/RulerControls';
import { RulerOverlay } from '../ruler/RulerOverlay';
import { useViewer } from '../context/ViewerProvider';
import { rootKeyOf } from '../document/documentIdentity';
import { useEditStore } from '../editing/useEditState';
import type { EditStore } from '../editing/editStore';
import type { ViewerDocument } from '../document/ViewerDocument';
import { CommentsSidebar } from '../comments/CommentsSidebar';
import { deleteAnnotations } from '../existing/annotationModel';
import { hasLookEdit } from '../existing/existingAnnotation';
import { saveAsVersion, singleFlight } from '../save/saveVersion';
import { useFormSavePath } from '../save/useFormSavePath';
import { writeEdits } from '../save/writeEdits';
import { annotationsHideable } from './annotationVisibility';
import { DocumentView } from './DocumentView';

const PLACEMENT_TOOLS: ReadonlySet<string> = new Set(['sign', 'addText', 'addImage']);

export function EditingDocumentView({
  file,
  stub,
  contentKey,
}: {
  file: File;
  stub?: TarnwellFileStub;
  contentKey: string;
}) {
  const { t } = useTranslation();
  const viewer = useViewer();
  const store = useEditStore();
  const selectors = useFileSelectors();
  const fileActions = useFileActions();
  const { selectedTool } = useNavigationState();
  const signature = useOptionalSignature();
  const navigation = useNavigationActions();
  const currentFileId = stub?.id ?? null;

  useEffect(() => store.attach(contentKey), [store, contentKey]);
  useEffect(() => {
    const read = async () => new Uint8Array(await readFileBytes(file));
    store.readSource = read;
    return () => {
      if (store.readSource === read) store.readSource = null;
    };
  }, [store, file]);
  useFormFieldsOf(file, currentFileId);

  const saveItems = useCallback(
    async (
      items: Parameters<typeof writeEdits>[1],
      toolId: string,
      existingChanges?: Parameters<typeof writeEdits>[2],
    ) => {
      const bytes = await writeEdits(await readFileBytes(file), items, existingChanges);
      await saveAsVersion(bytes, toolId, {
        currentFileId,
        getStub: (id) => selectors.getTarnwellFileStub(id),
        consumeFiles: (ids, files, stubs) => fileActions.consumeFiles(ids, files, stubs),
        pageMetadata: computePageMetadata,
      });
    },
    [file, currentFileId, selectors, fileActions],
  );

  const applyChanges = useMemo(
    () =>
      singleFlight(async () => {
        store.set({ isSaving: true });
        try {
          // Pending redactions are applied as part of any save.
          store.applyPendingMarks();
          await saveItems(store.history.annotations, selectedTool ?? 'multiTool', {
            annotations: store.getState().existing,
            edits: store.history.edits,
          });
          store.markSaved();
        } catch (error) {
          showToast({
            alertType: 'error',
            title: t('viewer.saveFailed', 'Could not save changes'),
            body:
              error instanceof Error && error.message
                ? error.message
                : t('viewer.saveFailedBody', 'The document could not be saved. Try again.'),
          });
          throw error;
        } finally {
          store.set({ isSaving: false });
        }
      }),
    [store, saveItems, selectedTool, t],
  );

  // The edited document as bytes, without saving a version: a form's Save button downloads
  // it and the signing flow starts from it. Marks not yet applied are left out.
  const { registerBridge } = viewer;
  useEffect(() => {
    registerBridge('export', {
      saveAsCopy: async () => {
        const bytes = new Uint8Array(await readFileBytes(file));
        const items = store.history.annotations.filter((item) => item.tool !== 'redact' || item.applied);
        const { edits } = store.history;
        // Nothing edited: the file as it is, byte for byte.
        if (items.length === 0 && Object.keys(edits).length === 0) return bytes;
        return writeEdits(bytes, items, { annotations: store.getState().existing, edits });
      },
    });
    return () => registerBridge('export', null);
  }, [registerBridge, store, file]);

  // Discarding keeps only what cannot be taken back: applied redactions are saved, the rest dropped.
  const discardChanges = useCallback(async () => {
    const kept = store.keptOnDiscard;
    if (kept.length > 0) await saveItems(kept, 'redact');
    store.markSaved();
  }, [store, saveItems]);

  const formDocumentLoaded = useFormSavePath({
    currentFileId,
    getStub: (id) => selectors.getTarnwellFileStub(id),
    consumeFiles: (ids, files, stubs) => fileActions.consumeFiles(ids, files, stubs),
    pageMetadata: computePageMetadata,
  });

  // Placed signatures are the unsaved change the user sees: leaving saves them as Apply
  // does (stamped into the exported document, with the edits it holds) or drops them.
  const placedCount = signature?.placedSignatures.length ?? 0;
  const saveAndLeave = useCallback(async () => {
    const applySignatures = signature?.applyRef.current;
    if (placedCount > 0 && applySignatures) {
      await applySignatures();
      store.markSaved();
      return;
    }
    await applyChanges();
  }, [signature, placedCount, applyChanges, store]);
  const discardAndLeave = useCallback(async () => {
    if (signature && placedCount > 0) {
      signature.placement({ type: 'clear' });
      signature.setSignaturesApplied(true);
      fileActions.setHasUnsavedChanges(false);
    }
    await discardChanges();
  }, [signature, placedCount, fileActions, discardChanges]);

  // The Form Editor guards its own unsaved values while it is open.
  const formEditorOpen = selectedTool === 'formFill';
  useEffect(() => {
    store.applyChanges = applyChanges;
    viewer.setApplyChanges(applyChanges);
    if (!formEditorOpen) {
      navigation.registerUnsavedChangesChecker(() => store.isDirty);
      navigation.registerNavigationWarningHandlers({
        onApplyAndContinue: saveAndLeave,
        onDiscardAndContinue: discardAndLeave,
      });
    }
    return () => {
      store.applyChanges = null;
      viewer.setApplyChanges(null);
      if (formEditorOpen) return;
      navigation.unregisterUnsavedChangesChecker();
      navigation.unregisterNavigationWarningHandlers();
    };
  }, [store, viewer, navigation, applyChanges, saveAndLeave, discardAndLeave, formEditorOpen]);

  // A link's own toolbar deletes it as any annotation of the file is deleted: one undo step, gone on save.
  const deleteLink = useCallback(
    (pageIndex: number, objectNumber: number) => {
      const link = store
        .getState()
        .existing.find((item) => item.pageIndex === pageIndex && item.objectNumber === objectNumber);
      if (link) deleteAnnotations(store, [link.id]);
    },
    [store],
  );

  // While signatures, text or images are placed, undo and redo take back placements: they
  // are what the user is doing, and the annotations made earlier are out of sight.
  const placing = signature !== null && selectedTool !== null && PLACEMENT_TOOLS.has(selectedTool);

  const fileName = stub?.name || file.name;
  const renderOverlay = useCallback(
    (pageIndex: number, viewport: Parameters<typeof AnnotationLayer>[0]['viewport']) => (
      <>
        <AnnotationLayer pageIndex={pageIndex} viewport={viewport} />
        <FormFieldLayer pageIndex={pageIndex} viewport={viewport} fileName={fileName} />
        <SignaturePlacementLayer pageIndex={pageIndex} viewport={viewport} />
        <RulerOverlay pageIndex={pageIndex} viewport={viewport} />
      </>
    ),
    [fileName],
  );

  return (
    <DocumentView
      file={file}
      contentKey={contentKey}
      rootKey={stub ? rootKeyOf({ file, stub }) : undefined}
      renderOverlay={renderOverlay}
      onDocument={formDocumentLoaded}
      onApplyChanges={() => void applyChanges().catch(() => undefined)}
      onUndo={() => (placing ? signature.placement({ type: 'undo' }) : store.history.undo())}
      onRedo={() => (placing ? signature.placement({ type: 'redo' }) : store.history.redo())}
      keysPaused={signature?.isApplyingSignatures}
      annotationsHidden={
        !viewer.flags.isAnnotationsVisible &&
        annotationsHideable(selectedTool, signature?.isPlacementMode ?? false)
      }
      annotating={viewer.flags.isAnnotationMode || store.getState().activeTool !== 'select'}
      onDeleteLink={deleteLink}
      renderSidebars={({ document, currentPage, goToPage }) => (
        <>
          <ViewerSidebars document={document} currentPage={currentPage} onGoToPage={goToPage} />
          {document && <FormBar file={file} fileId={currentFileId} fileName={fileName} />}
          {document && <RulerControls file={file} fileId={currentFileId} />}
          {document && <ExistingAnnotationsRead document={document} store={store} />}
          {document && <HiddenAnnotationsSync document={document} store={store} />}
          {document && <FormWidgetsOffCanvas document={document} />}
          {viewer.flags.sidebars.comments && <CommentsSidebar onGoToPage={goToPage} />}
        </>
      )}
    />
  );
}

/**
 * The file's own annotations, read once per shown version by the engine that shows it,
 * from the document it already has open; a read that fails leaves none editable.
 */
function ExistingAnnotationsRead({ document, store }: { document: ViewerDocument; store: EditStore }) {
  useEffect(() => {
    let live = true;
    void document.engine.readExistingAnnotations(document.engineDocument).then(
      (existing) => {
        if (live && store.getState().documentKey === document.key)
          store.set({ existing, existingLoaded: true });
      },
      (error: unknown) => {
        if (live) console.error('[viewer] Could not read the annotations of the file:', error);
      },
    );
    return () => {
      live = false;
    };
  }, [document, store]);
  return null;
}

/**
 * Keeps the file's deleted-but-unsaved annotations off the drawn pages, and those moved
 * or restyled, which the annotation layer draws as they will be saved.
 */
function HiddenAnnotationsSync({ document, store }: { document: ViewerDocument; store: EditStore }) {
  useSyncExternalStore(store.subscribe, store.getSnapshot);
  const { existing } = store.getState();
  const { edits } = store.history;
  useEffect(() => {
    document.setHiddenAnnotations(
      existing
        .filter((item) => edits[item.id]?.deleted || hasLookEdit(edits[item.id], item.subtype))
        .map((item) => item.objectNumber),
    );
  }, [document, existing, edits]);
  return null;
}
