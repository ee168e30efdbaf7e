// Wiring of the tool to the frame: its workbench while open, the workbench files it
// may compare, and the clean-up when files or the tool go away.
import { useEffect, useMemo } from 'react';
import { useTranslation } from 'react-i18next';

import { useNavigationActions, useNavigationState } from '../../services/navigation/NavigationProvider';
import { DEFAULT_TOOL_WORKBENCH } from '../../services/navigation/workbench';
import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { shallowEqual, useFileSelectors, useFileState } from '../../files/model/hooks';
import type { TarnwellFile } from '../../files/model/types';
import { useToast } from '../../ui/toasts/ToastProvider';
import {
  COMPARE_TOOL_ID,
  COMPARE_WORKBENCH,
  compareOperation,
  setToastDismiss,
  useCompareState,
} from './compareStore';
import { CompareView } from './view/CompareView';
import { pageImages } from './view/pageImages';

export interface WorkbenchPdf {
  id: string;
  name: string;
}

/** The workbench's PDFs, their loaded files, and the selection order. */
export function useWorkbenchPdfs(): { pdfs: WorkbenchPdf[]; files: TarnwellFile[]; selected: string[] } {
  const selectors = useFileSelectors();
  const { ids, byId, selected } = useFileState(
    (state) => ({ ids: state.files.ids, byId: state.files.byId, selected: state.ui.selectedFileIds }),
    shallowEqual,
  );
  const loaded = selectors.getFiles(ids);
  const loadedKey = loaded.map((file) => file.fileId).join(',');
  return useMemo(() => {
    const pdfs = ids
      .map((id) => byId[id])
      .filter((stub) => stub !== undefined)
      .filter(
        (stub) => !stub.type || stub.type === 'application/pdf' || stub.name?.toLowerCase().endsWith('.pdf'),
      )
      .map((stub) => ({ id: stub.id, name: stub.name ?? stub.id }));
    return { pdfs, files: loaded, selected };
    // The loaded files are read through their ids.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [ids, byId, selected, loadedKey]);
}

export function useCompareTool() {
  const { t } = useTranslation();
  const toast = useToast();
  const { registerCustomWorkbenchView, unregisterCustomWorkbenchView } = useToolWorkflowActions();
  const nav = useNavigationActions();
  const { workbench } = useNavigationState();
  const state = useCompareState();
  const workbenchPdfs = useWorkbenchPdfs();
  const operation = compareOperation();

  useEffect(() => setToastDismiss(toast.dismiss), [toast.dismiss]);

  const label = t('compare.workbench', 'Compare view');
  useEffect(() => {
    registerCustomWorkbenchView({
      id: COMPARE_TOOL_ID,
      workbenchId: COMPARE_WORKBENCH,
      label,
      component: CompareView,
      // The view reads the comparison from its own store; the data says it has something to show.
      data: { kind: 'compare' },
    });
    return () => unregisterCustomWorkbenchView(COMPARE_TOOL_ID);
  }, [registerCustomWorkbenchView, unregisterCustomWorkbenchView, label]);

  // Closing the tool ends its workers and lets go of every image.
  useEffect(
    () => () => {
      compareOperation().dispose();
      pageImages.releaseAll();
    },
    [],
  );

  // Empty slots take the selected PDFs in the order they were chosen, then the workbench's others.
  const { selected, pdfs } = workbenchPdfs;
  useEffect(() => {
    const { baseFileId, comparisonFileId } = operation.getState().parameters;
    if (baseFileId && comparisonFileId) return;
    const chosen = selected.filter((id) => pdfs.some((pdf) => pdf.id === id));
    const candidates = [...chosen, ...pdfs.map((pdf) => pdf.id).filter((id) => !chosen.includes(id))];
    const base = baseFileId ?? candidates[0] ?? null;
    const comparison = comparisonFileId ?? candidates.find((id) => id !== base) ?? null;
    if (base !== baseFileId || comparison !== comparisonFileId)
      operation.setParameters({ baseFileId: base, comparisonFileId: base ? comparison : null });
  }, [selected, pdfs, operation]);

  // A file that leaves the workbench takes its choice, result and page images with it.
  useEffect(() => {
    const now = new Set(pdfs.map((pdf) => pdf.id));
    const { parameters, result } = operation.getState();
    const referenced = [
      parameters.baseFileId,
      parameters.comparisonFileId,
      result?.base.fileId,
      result?.comparison.fileId,
    ];
    for (const id of referenced)
      if (id && !now.has(id)) {
        operation.forgetFile(id);
        pageImages.releaseFile(id);
      }
  }, [pdfs, operation]);

  useEffect(() => {
    const onClear = () => {
      operation.cancelOperation();
      operation.resetResults();
      operation.setParameters({ baseFileId: null, comparisonFileId: null });
      pageImages.releaseAll();
      if (workbench === COMPARE_WORKBENCH) nav.setWorkbench(DEFAULT_TOOL_WORKBENCH);
    };
    window.addEventListener('compare:clear-selected', onClear);
    return () => window.removeEventListener('compare:clear-selected', onClear);
  }, [operation, nav, workbench]);

  return { state, operation, workbenchPdfs, showWorkbench: () => nav.setWorkbench(COMPARE_WORKBENCH) };
}
