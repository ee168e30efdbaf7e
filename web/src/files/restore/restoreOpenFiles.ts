import { translate } from '../../i18n/translate';
import { showToast } from '../../ui/toasts/toastStore';
import type { FileActions } from '../model/fileActions';
import type { FileContextState, TarnwellFileStub } from '../model/types';
import type { StoredLeaf } from '../store/fileStorage';
import { deleteOpenFileRecord, readOpenFileRecord, type OpenFileRecord } from './openFileRecord';
import { setRestoringOpenFiles } from './restoringFlag';
import type { WorkbenchBridge } from './WorkbenchBridge';

const RESTORE_SETTLE_LIMIT_MS = 5_000;
const RESTORE_FLAG_TAIL_MS = 250;
const RESTORABLE_WORKBENCHES = ['viewer', 'fileEditor', 'pageEditor'];
const LIBRARY_ROUTE = '/files';

export interface RestoreDependencies {
  getState: () => FileContextState;
  subscribe: (listener: () => void) => () => void;
  actions: Pick<FileActions, 'addTarnwellFileStubs' | 'setSelectedFiles'>;
  /** The stored leaves the record's ids stand for, with their files. */
  loadLeaves: (ids: string[]) => Promise<StoredLeaf[]>;
  bridge: WorkbenchBridge;
  currentPath: () => string;
}

export const chainIdOf = (stub: TarnwellFileStub) => stub.originalFileId ?? stub.id;

/** The stored leaves a record stands for, and how many of its ids found none. */
export function resolveRecordIds(ids: string[], leaves: TarnwellFileStub[]) {
  const byId = new Map(leaves.map((stub) => [stub.id, stub]));
  if (ids.every((id) => byId.has(id))) return { found: ids.map((id) => byId.get(id)!), missing: 0 };
  const found: TarnwellFileStub[] = [];
  let missing = 0;
  for (const id of ids) {
    const newest = leaves
      .filter((stub) => chainIdOf(stub) === id || stub.id === id)
      .sort((a, b) => (b.versionNumber ?? 1) - (a.versionNumber ?? 1))[0];
    if (newest) found.push(newest);
    else missing += 1;
  }
  return { found, missing };
}

/** Keeps the restoring flag up until the workbench holds the restored files or stops growing. */
function holdRestoringFlag(deps: RestoreDependencies, expected: number): void {
  let idle: ReturnType<typeof setTimeout>;
  let count = deps.getState().files.ids.length;
  const finish = () => {
    clearTimeout(idle);
    unsubscribe();
    setTimeout(() => setRestoringOpenFiles(false), RESTORE_FLAG_TAIL_MS);
  };
  const armIdle = () => {
    clearTimeout(idle);
    idle = setTimeout(finish, RESTORE_SETTLE_LIMIT_MS);
  };
  const unsubscribe = deps.subscribe(() => {
    const now = deps.getState().files.ids.length;
    if (now === count) return;
    count = now;
    if (now >= expected) finish();
    else armIdle();
  });
  if (count >= expected) finish();
  else armIdle();
}

function warnUnrestored(restored: number, total: number): void {
  showToast({
    alertType: 'warning',
    title:
      restored === 0
        ? translate('restore.noneStored', 'Your previous files are no longer stored on this device.')
        : translate(
            'restore.someStored',
            'Restored {{restored}} of {{total}} files. The rest are no longer stored on this device.',
            { restored, total },
          ),
  });
}

function reapplyView(deps: RestoreDependencies, record: OpenFileRecord, restored: TarnwellFileStub[]): void {
  const byChain = new Map(restored.map((stub) => [chainIdOf(stub), stub.id]));
  const mapId = (id: string) => byChain.get(id) ?? (restored.some((stub) => stub.id === id) ? id : undefined);
  const selected = record.selectedFileIds.map(mapId).filter((id): id is string => id !== undefined);
  deps.actions.setSelectedFiles(selected);
  const active = record.activeFileId ? mapId(record.activeFileId) : undefined;
  if (active) deps.bridge.setActiveFileId(active);
  if (RESTORABLE_WORKBENCHES.includes(record.workbench) && deps.currentPath() !== LIBRARY_ROUTE) {
    deps.bridge.setWorkbench(record.workbench);
  }
}

/** Reopens the files of the record kept for this tab; run once at start. */
export async function restoreOpenFiles(deps: RestoreDependencies): Promise<void> {
  const record = readOpenFileRecord();
  if (!record || record.fileIds.length === 0) return;
  if (record.userId !== null) {
    deleteOpenFileRecord();
    return;
  }
  const leaves = await deps.loadLeaves(record.fileIds).catch((error: unknown) => {
    console.warn('[restore] Could not list stored files:', error);
    return [] as StoredLeaf[];
  });
  const { found, missing } = resolveRecordIds(
    record.fileIds,
    leaves.map((leaf) => leaf.stub),
  );
  const before = deps.getState();
  const wasEmpty = before.files.ids.length === 0;
  const shownChains = new Set(before.files.ids.map((id) => chainIdOf(before.files.byId[id] ?? { id })));
  const toOpen = found.filter((stub) => !shownChains.has(chainIdOf(stub)));
  if (toOpen.length > 0) {
    setRestoringOpenFiles(true);
    holdRestoringFlag(deps, before.files.ids.length + toOpen.length);
    try {
      const preloaded = new Map(leaves.map((leaf) => [leaf.stub.id, leaf]));
      const added = await deps.actions.addTarnwellFileStubs(toOpen, { preloaded });
      const after = deps.getState().files.ids;
      const onlyRestored = after.length === added.length && added.every((stub) => after.includes(stub.id));
      if (wasEmpty && onlyRestored) reapplyView(deps, record, added);
    } catch (error) {
      console.warn('[restore] Could not reopen stored files:', error);
    }
  }
  if (missing > 0) warnUnrestored(found.length, record.fileIds.length);
}
