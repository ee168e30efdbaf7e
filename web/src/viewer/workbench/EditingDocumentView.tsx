// The document view with editing: the annotation layer on each page, the save path
// that turns pending edits into a new version, and the guard against leaving with
// unsaved edits.
import { useCallback, useEffect, useMemo } from 'react';
import { useTranslation } from 'react-i18next';

import { readFileBytes } from '../../engines';
import { useFileActions, useFileSelectors, type TarnwellFileStub } from '../../files/model';
import { useNavigationActions, useNavigationState } from '../../frame/navigation/NavigationProvider';
import { SignaturePlacementLayer } from '../../signatures/SignaturePlacementLayer';
import { showToast } from '../../ui/toasts/toastStore';
import { AnnotationLayer } from '../annotation/AnnotationLayer';
import { FormBar } from '../formBar/FormBar';
import { FormFieldLayer, useFormFieldsOf } from '../formLayers/FormFieldLayer';
import { ViewerSidebars } from '../panels/ViewerSidebars';
import { RulerControls } from '../ruler/RulerControls';
import { RulerOverlay } from '../ruler/RulerOverlay';
import { useViewer } from '../context/ViewerProvider';
import { rootKeyOf } from '../document/documentIdentity';
import { useEditStore } from '../editing/useEditState';
import { saveAsVersion, singleFlight } from '../save/saveVersion';
import { useFormSavePath } from '../save/useFormSavePath';
import { writeEdits } from '../save/writeEdits';
import { DocumentView } from './DocumentView';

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
  const navigation = useNavigationActions();
  const currentFileId = stub?.id ?? null;

  useEffect(() => store.attach(contentKey), [store, contentKey]);
  useFormFieldsOf(file, currentFileId);

  const saveItems = useCallback(
    async (items: Parameters<typeof writeEdits>[1], toolId: string) => {
      const bytes = await writeEdits(await readFileBytes(file), items);
      await saveAsVersion(bytes, toolId, {
        currentFileId,
        getStub: (id) => selectors.getTarnwellFileStub(id),
        consumeFiles: (ids, files, stubs) => fileActions.consumeFiles(ids, files, stubs),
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
          await saveItems(store.history.annotations, selectedTool ?? 'multiTool');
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
  });

  // The Form Editor guards its own unsaved values while it is open.
  const formEditorOpen = selectedTool === 'formFill';
  useEffect(() => {
    store.applyChanges = applyChanges;
    viewer.setApplyChanges(applyChanges);
    if (!formEditorOpen) {
      navigation.registerUnsavedChangesChecker(() => store.isDirty);
      navigation.registerNavigationWarningHandlers({
        onApplyAndContinue: applyChanges,
        onDiscardAndContinue: discardChanges,
      });
    }
    return () => {
      store.applyChanges = null;
      viewer.setApplyChanges(null);
      if (formEditorOpen) return;
      navigation.unregisterUnsavedChangesChecker();
      navigation.unregisterNavigationWarningHandlers();
    };
  }, [store, viewer, navigation, applyChanges, discardChanges, formEditorOpen]);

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
      onUndo={() => store.history.undo()}
      onRedo={() => store.history.redo()}
      annotationsHidden={!viewer.flags.isAnnotationsVisible}
      annotating={store.getState().activeTool !== 'select'}
      renderSidebars={({ document, currentPage, goToPage }) => (
        <>
          <ViewerSidebars document={document} currentPage={currentPage} onGoToPage={goToPage} />
          {document && <FormBar file={file} fileId={currentFileId} fileName={fileName} />}
          {document && <RulerControls file={file} fileId={currentFileId} />}
        </>
      )}
    />
  );
}
