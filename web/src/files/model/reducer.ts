import type { FileContextState, TarnwellFileStub } from './types';

export type FileAction =
  | { type: 'ADD_FILES'; tarnwellFileStubs: TarnwellFileStub[] }
  | { type: 'REMOVE_FILES'; fileIds: string[] }
  | { type: 'UPDATE_FILE_RECORD'; id: string; updates: Partial<TarnwellFileStub> }
  | { type: 'REORDER_FILES'; orderedFileIds: string[] }
  | { type: 'SET_SELECTED_FILES'; fileIds: string[] }
  | { type: 'SET_SELECTED_PAGES'; pageNumbers: number[] }
  | { type: 'CLEAR_SELECTIONS' }
  | { type: 'SET_PROCESSING'; isProcessing: boolean; progress: number }
  | { type: 'SET_UNSAVED_CHANGES'; hasChanges: boolean }
  | { type: 'MARK_FILE_ERROR'; fileId: string }
  | { type: 'CLEAR_FILE_ERROR'; fileId: string }
  | { type: 'CLEAR_ALL_FILE_ERRORS' }
  | { type: 'PIN_FILE'; fileId: string }
  | { type: 'UNPIN_FILE'; fileId: string }
  | {
      type: 'CONSUME_FILES';
      inputFileIds: string[];
      outputTarnwellFileStubs: TarnwellFileStub[];
      silent: boolean;
    }
  | { type: 'UNDO_CONSUME_FILES'; inputTarnwellFileStubs: TarnwellFileStub[]; outputFileIds: string[] }
  | { type: 'RESET_CONTEXT' };

export function initialFileState(): FileContextState {
  return {
    files: { ids: [], byId: {} },
    pinnedFiles: new Set(),
    ui: {
      selectedFileIds: [],
      selectedPageNumbers: [],
      isProcessing: false,
      processingProgress: 0,
      hasUnsavedChanges: false,
      errorFileIds: [],
    },
  };
}

function withUi(state: FileContextState, ui: Partial<FileContextState['ui']>): FileContextState {
  return { ...state, ui: { ...state.ui, ...ui } };
}

function removeIds(state: FileContextState, removed: ReadonlySet<string>): FileContextState {
  if (
    !state.files.ids.some((id) => removed.has(id)) &&
    !state.ui.selectedFileIds.some((id) => removed.has(id))
  ) {
    return state;
  }
  const byId = { ...state.files.byId };
  for (const id of removed) delete byId[id];
  return {
    ...state,
    files: { ids: state.files.ids.filter((id) => !removed.has(id)), byId },
    ui: { ...state.ui, selectedFileIds: state.ui.selectedFileIds.filter((id) => !removed.has(id)) },
  };
}

function unique(values: string[]): string[] {
  return [...new Set(values)];
}

function classificationDonor(inputs: TarnwellFileStub[]): TarnwellFileStub | undefined {
  return (
    inputs.find((stub) => (stub.classificationLabels?.length ?? 0) > 0) ??
    inputs.find((stub) => stub.classificationLabels !== undefined)
  );
}

function consume(
  state: FileContextState,
  inputFileIds: string[],
  outputs: TarnwellFileStub[],
  silent: boolean,
): FileContextState {
  const inputs = inputFileIds
    .map((id) => state.files.byId[id])
    .filter((stub): stub is TarnwellFileStub => !!stub);
  const sources = unique(inputFileIds.flatMap((id) => [id, ...(state.files.byId[id]?.sourceFileIds ?? [])]));
  const donor = classificationDonor(inputs);
  const prepared = outputs.map((stub) => {
    const next: TarnwellFileStub = { ...stub, derivedFromTool: true, sourceFileIds: sources };
    if (next.classificationLabels === undefined && donor?.classificationLabels !== undefined) {
      next.classificationLabels = donor.classificationLabels;
      next.classificationConfidence = stub.classificationConfidence ?? donor.classificationConfidence;
    }
    return next;
  });
  const toRemove = inputFileIds.filter((id) => !state.pinnedFiles.has(id));
  const removeSet = new Set(toRemove);
  const wasSelected = inputFileIds.some((id) => state.ui.selectedFileIds.includes(id));
  const firstRemovedIndex = state.files.ids.findIndex((id) => removeSet.has(id));
  // Where the outputs go among the remaining files; null leaves the workbench as it is.
  let anchor: { ids: string[]; at: number } | null;
  const remaining = state.files.ids.filter((id) => !removeSet.has(id));
  if (!silent) anchor = { ids: remaining, at: 0 };
  else if (firstRemovedIndex >= 0) {
    anchor = {
      ids: remaining,
      at: state.files.ids.slice(0, firstRemovedIndex).filter((id) => !removeSet.has(id)).length,
    };
  } else {
    // Only pinned inputs are shown: the outputs go right after the first of them.
    const firstPinned = remaining.findIndex((id) => inputFileIds.includes(id));
    anchor = firstPinned >= 0 ? { ids: remaining, at: firstPinned + 1 } : null;
  }
  if (!anchor) return state;
  const byId = { ...state.files.byId };
  for (const id of toRemove) delete byId[id];
  const newIds = prepared.map((stub) => stub.id).filter((id) => !anchor.ids.includes(id));
  for (const stub of prepared) byId[stub.id] = stub;
  const ids = [...anchor.ids.slice(0, anchor.at), ...newIds, ...anchor.ids.slice(anchor.at)];
  const keptSelection = state.ui.selectedFileIds.filter((id) => !removeSet.has(id));
  const select = !silent || wasSelected;
  const selectedFileIds = select ? unique([...keptSelection, ...newIds]) : keptSelection;
  return { ...state, files: { ids, byId }, ui: { ...state.ui, selectedFileIds } };
}

export function fileReducer(state: FileContextState, action: FileAction): FileContextState {
  switch (action.type) {
    case 'ADD_FILES': {
      const fresh = action.tarnwellFileStubs.filter((stub) => !(stub.id in state.files.byId));
      if (fresh.length === 0) return state;
      const byId = { ...state.files.byId };
      const ids = [...state.files.ids];
      for (const stub of fresh) {
        if (!(stub.id in byId)) ids.push(stub.id);
        byId[stub.id] = stub;
      }
      return { ...state, files: { ids, byId } };
    }
    case 'REMOVE_FILES':
      return removeIds(state, new Set(action.fileIds));
    case 'UPDATE_FILE_RECORD': {
      const existing = state.files.byId[action.id];
      if (!existing) return state;
      return {
        ...state,
        files: {
          ...state.files,
          byId: { ...state.files.byId, [action.id]: { ...existing, ...action.updates } },
        },
      };
    }
    case 'REORDER_FILES': {
      const ids = unique(action.orderedFileIds.filter((id) => id in state.files.byId));
      const selectedFileIds = ids.filter((id) => state.ui.selectedFileIds.includes(id));
      return { ...state, files: { ...state.files, ids }, ui: { ...state.ui, selectedFileIds } };
    }
    case 'SET_SELECTED_FILES':
      return withUi(state, { selectedFileIds: action.fileIds });
    case 'SET_SELECTED_PAGES':
      return withUi(state, { selectedPageNumbers: action.pageNumbers });
    case 'CLEAR_SELECTIONS':
      return withUi(state, { selectedFileIds: [], selectedPageNumbers: [] });
    case 'SET_PROCESSING':
      return withUi(state, { isProcessing: action.isProcessing, processingProgress: action.progress });
    case 'SET_UNSAVED_CHANGES':
      return withUi(state, { hasUnsavedChanges: action.hasChanges });
    case 'MARK_FILE_ERROR':
      if (state.ui.errorFileIds.includes(action.fileId)) return state;
      return withUi(state, { errorFileIds: [...state.ui.errorFileIds, action.fileId] });
    case 'CLEAR_FILE_ERROR':
      // A run clears every input's mark; a new state for each unmarked one would wake every view.
      if (!state.ui.errorFileIds.includes(action.fileId)) return state;
      return withUi(state, { errorFileIds: state.ui.errorFileIds.filter((id) => id !== action.fileId) });
    case 'CLEAR_ALL_FILE_ERRORS':
      return withUi(state, { errorFileIds: [] });
    case 'PIN_FILE':
      return { ...state, pinnedFiles: new Set([...state.pinnedFiles, action.fileId]) };
    case 'UNPIN_FILE': {
      const pinnedFiles = new Set(state.pinnedFiles);
      pinnedFiles.delete(action.fileId);
      return { ...state, pinnedFiles };
    }
    case 'CONSUME_FILES':
      return consume(state, action.inputFileIds, action.outputTarnwellFileStubs, action.silent);
    case 'UNDO_CONSUME_FILES': {
      const removeSet = new Set(action.outputFileIds.filter((id) => !state.pinnedFiles.has(id)));
      const base = removeIds(state, removeSet);
      const byId = { ...base.files.byId };
      for (const stub of action.inputTarnwellFileStubs) byId[stub.id] = stub;
      const inputIds = action.inputTarnwellFileStubs.map((stub) => stub.id);
      const ids = unique([...inputIds, ...base.files.ids]);
      return {
        ...base,
        files: { ids, byId },
        ui: { ...base.ui, selectedFileIds: unique([...base.ui.selectedFileIds, ...inputIds]) },
      };
    }
    case 'RESET_CONTEXT':
      return initialFileState();
  }
}
