import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { showToast } from '../../ui/toasts/toastStore';
import type { AddStubsOptions } from '../model/fileActions';
import { FileStateStore } from '../model/fileStateStore';
import { toTarnwellFile } from '../model/tarnwellFile';
import type { TarnwellFileStub } from '../model/types';
import { OPEN_FILE_RECORD_KEY } from './openFileRecord';
import { isRestoringOpenFiles } from './restoringFlag';
import { resolveRecordIds, restoreOpenFiles } from './restoreOpenFiles';
import { defaultWorkbenchBridge } from './WorkbenchBridge';

vi.mock('../../ui/toasts/toastStore', () => ({ showToast: vi.fn() }));

const leaf = (id: string, fields: Partial<TarnwellFileStub> = {}): TarnwellFileStub => ({
  id,
  name: `${id}.pdf`,
  originalFileId: id,
  versionNumber: 1,
  ...fields,
});

function record(fields: Record<string, unknown>) {
  sessionStorage.setItem(
    OPEN_FILE_RECORD_KEY,
    JSON.stringify({
      v: 2,
      selectedFileIds: [],
      workbench: 'viewer',
      activeFileId: null,
      userId: null,
      ...fields,
    }),
  );
}

function setup(leaves: TarnwellFileStub[], path = '/') {
  const store = new FileStateStore();
  const bridge = { ...defaultWorkbenchBridge, setWorkbench: vi.fn(), setActiveFileId: vi.fn() };
  const actions = {
    addTarnwellFileStubs: vi.fn<
      (stubs: TarnwellFileStub[], options?: AddStubsOptions) => Promise<TarnwellFileStub[]>
    >(async (stubs) => {
      store.dispatch({ type: 'ADD_FILES', tarnwellFileStubs: stubs });
      return stubs;
    }),
    setSelectedFiles: (fileIds: string[]) => store.dispatch({ type: 'SET_SELECTED_FILES', fileIds }),
  };
  const run = () =>
    restoreOpenFiles({
      getState: store.getState,
      subscribe: store.subscribe,
      actions,
      loadLeaves: () =>
        Promise.resolve(
          leaves.map((stub) => ({
            stub,
            file: toTarnwellFile(new File([stub.id], stub.name ?? stub.id), stub.id),
            readable: () => Promise.resolve(true),
          })),
        ),
      bridge,
      currentPath: () => path,
    });
  return { store, bridge, actions, run };
}

beforeEach(() => sessionStorage.clear());
afterEach(() => {
  vi.useRealTimers();
  vi.mocked(showToast).mockClear();
});

describe('restoreOpenFiles', () => {
  it('reopens the files in order with their selection, active file and workbench', async () => {
    record({ fileIds: ['b', 'a'], selectedFileIds: ['a'], workbench: 'pageEditor', activeFileId: 'a' });
    const { store, bridge, actions, run } = setup([leaf('a'), leaf('b')]);
    await run();
    expect(store.getState().files.ids).toEqual(['b', 'a']);
    // The files read with the stubs go along, so nothing is read twice.
    const { preloaded } = actions.addTarnwellFileStubs.mock.calls[0]![1]!;
    expect([...preloaded!.keys()].sort()).toEqual(['a', 'b']);
    expect(preloaded!.get('a')!.file).toMatchObject({ fileId: 'a', name: 'a.pdf' });
    expect(store.getState().ui.selectedFileIds).toEqual(['a']);
    expect(bridge.setActiveFileId).toHaveBeenCalledWith('a');
    expect(bridge.setWorkbench).toHaveBeenCalledWith('pageEditor');
    expect(showToast).not.toHaveBeenCalled();
  });

  it('restores the newest stored version of a chain', async () => {
    record({ fileIds: ['a'], selectedFileIds: ['a'] });
    const { store, run } = setup([
      leaf('v3', { originalFileId: 'a', versionNumber: 3 }),
      leaf('v2', { originalFileId: 'a', versionNumber: 2 }),
    ]);
    await run();
    expect(store.getState().files.ids).toEqual(['v3']);
    expect(store.getState().ui.selectedFileIds).toEqual(['v3']);
  });

  it.each([
    [['a', 'gone'], [leaf('a')], 'Restored 1 of 2 files. The rest are no longer stored on this device.'],
    [['gone'], [], 'Your previous files are no longer stored on this device.'],
  ])('warns about files no longer stored (%j)', async (fileIds, leaves, title) => {
    record({ fileIds });
    await setup(leaves).run();
    expect(showToast).toHaveBeenCalledWith(expect.objectContaining({ alertType: 'warning', title }));
  });

  it.each([
    ['another record version', { v: 1, fileIds: ['a'] }],
    ['a signed-in user', { fileIds: ['a'], userId: 'someone' }],
  ])('ignores %s', async (_case, fields) => {
    record(fields);
    const { store, run } = setup([leaf('a')]);
    await run();
    expect(store.getState().files.ids).toEqual([]);
  });

  it('deletes a record that names a user', async () => {
    record({ fileIds: ['a'], userId: 'someone' });
    await setup([leaf('a')]).run();
    expect(sessionStorage.getItem(OPEN_FILE_RECORD_KEY)).toBeNull();
  });

  it('keeps the view when the workbench already held files, and keeps the flag until 250 ms after', async () => {
    vi.useFakeTimers();
    record({ fileIds: ['a'], selectedFileIds: ['a'], workbench: 'fileEditor' });
    const { store, bridge, run } = setup([leaf('a')]);
    store.dispatch({ type: 'ADD_FILES', tarnwellFileStubs: [leaf('other')] });
    await run();
    expect(store.getState().files.ids).toEqual(['other', 'a']);
    expect(bridge.setWorkbench).not.toHaveBeenCalled();
    expect(isRestoringOpenFiles()).toBe(true);
    vi.advanceTimersByTime(250);
    expect(isRestoringOpenFiles()).toBe(false);
  });

  it('does not show the stored workbench over the file library route', async () => {
    record({ fileIds: ['a'], workbench: 'viewer' });
    const { bridge, run } = setup([leaf('a')], '/files');
    await run();
    expect(bridge.setWorkbench).not.toHaveBeenCalled();
  });

  it('resolves stored leaf ids as they are', () => {
    expect(resolveRecordIds(['x', 'y'], [leaf('y'), leaf('x')]).found.map((stub) => stub.id)).toEqual([
      'x',
      'y',
    ]);
  });
});
