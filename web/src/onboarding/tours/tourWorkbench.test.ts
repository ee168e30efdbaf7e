// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { FifoLock } from '../../files/model/addLock';
import { createFileActions } from '../../files/model/fileActions';
import { FileStateStore } from '../../files/model/fileStateStore';
import { HydrationQueue } from '../../files/model/hydrationQueue';
import { FileLifecycle } from '../../files/model/lifecycle';
import { createNewStub, createVersionedOutputs } from '../../files/model/stubs';
import { toTarnwellFile } from '../../files/model/tarnwellFile';
import { FileStorage } from '../../files/store/fileStorage';
import { useFreshIndexedDb } from '../../files/store/storeTestSupport';
import { addSample } from './sampleFile';
import { restoreWorkbench, saveAndClearWorkbench } from './tourWorkbench';
import { tourWorkbenchOf } from './useTourWorkbench';

vi.mock('../../server/fileRunEvents', () => ({ reportRemovedFiles: vi.fn(() => Promise.resolve()) }));
vi.mock('../../files/model/enginesAdapter', async (original) => ({
  ...(await original<typeof import('../../files/model/enginesAdapter')>()),
  computePageMetadata: vi.fn(() => Promise.resolve(null)),
  detectPdfEncryption: vi.fn(() => Promise.resolve(false)),
}));

let fresh: ReturnType<typeof useFreshIndexedDb>;
beforeEach(() => {
  fresh = useFreshIndexedDb();
  for (const level of ['info', 'warn'] as const) vi.spyOn(console, level).mockImplementation(() => undefined);
});
afterEach(() => {
  vi.restoreAllMocks();
  fresh.restore();
});

const pdf = (name: string, text = name) => new File([`%PDF-1.7 ${text}`], name, { type: 'application/pdf' });

function setup() {
  const store = new FileStateStore();
  const storage = new FileStorage();
  const actions = createFileActions({
    store,
    files: new Map(),
    storage,
    consumeStorage: storage,
    lifecycle: new FileLifecycle(),
    hydration: new HydrationQueue(2),
    lock: new FifoLock(),
    bumpRevision: () => undefined,
    confirmLargeArchive: () => Promise.resolve(true),
    promptSuppressed: new Set(),
    openUnlockPrompt: () => undefined,
  });
  const workbench = tourWorkbenchOf(store, actions, {
    loadAllMetadata: () => storage.getAllTarnwellFileStubs(),
    deleteMultiple: (ids) => storage.deleteMultipleTarnwellFiles(ids),
  });
  const open = () =>
    store.getState().files.ids.map((id) => {
      const stub = store.getState().files.byId[id]!;
      return `${stub.name} v${stub.versionNumber ?? 1}`;
    });
  const storedNames = async () =>
    (await storage.getAllTarnwellFileStubs())
      .map((stub) => `${stub.name} v${stub.versionNumber ?? 1}`)
      .sort();
  return { store, storage, actions, workbench, open, storedNames };
}

/** The user's workbench before the tour: a file at version 2 and a plain one, the plain one selected. */
async function userWorkbench(context: ReturnType<typeof setup>) {
  const { actions, store } = context;
  const [report] = await actions.addFiles([pdf('report.pdf')]);
  const parent = store.getState().files.byId[report!.fileId]!;
  const outputs = await createVersionedOutputs([pdf('report.pdf', 'v2')], parent, 'compress', () =>
    Promise.resolve(null),
  );
  const [reportV2] = await actions.consumeFiles([report!.fileId], outputs.files, outputs.stubs);
  const [notes] = await actions.addFiles([pdf('notes.pdf')]);
  actions.setSelectedFiles([notes!.fileId]);
  return { reportV2: reportV2!, notes: notes!.fileId };
}

/** What the tour itself does: add the sample and crop it into a second version. */
async function tourRun(context: ReturnType<typeof setup>, tourFiles: Set<string>) {
  const { actions, store } = context;
  const fetcher = () => Promise.resolve(new Response(new Blob(['%PDF-1.7 sample'])));
  const ids = await addSample((files) => actions.addFiles(files, { selectFiles: true }), fetcher);
  ids.forEach((id) => tourFiles.add(id));
  const sample = store.getState().files.byId[ids[0]!]!;
  const cropped = await createVersionedOutputs([pdf('Sample.pdf', 'cropped')], sample, 'crop', () =>
    Promise.resolve(null),
  );
  await actions.consumeFiles([sample.id], cropped.files, cropped.stubs);
}

describe('the tour borrows the workbench and gives it back', () => {
  it('empties the workbench without touching the store', async () => {
    const context = setup();
    await userWorkbench(context);
    const saved = saveAndClearWorkbench(context.workbench);
    expect(context.open()).toEqual([]);
    expect(saved.stubs.map((stub) => stub.name)).toEqual(['report.pdf', 'notes.pdf']);
    expect(await context.storedNames()).toEqual(['notes.pdf v1', 'report.pdf v1', 'report.pdf v2']);
  });

  it('deletes only the sample and its versions, brings the saved files back with ids, versions and selection, and keeps a file the user added', async () => {
    const context = setup();
    const before = await userWorkbench(context);
    const saved = saveAndClearWorkbench(context.workbench);
    const tourFiles = new Set<string>();
    await tourRun(context, tourFiles);
    const [added] = await context.actions.addFiles([pdf('added during the tour.pdf')]);
    expect(await context.storedNames()).toContain('Sample.pdf v2');

    await restoreWorkbench(context.workbench, saved, tourFiles);

    expect(context.open()).toEqual(['added during the tour.pdf v1', 'report.pdf v2', 'notes.pdf v1']);
    const ids = context.store.getState().files.ids;
    expect(ids).toEqual([added!.fileId, before.reportV2, before.notes]);
    expect(context.store.getState().ui.selectedFileIds).toEqual([before.notes]);
    expect(await context.storedNames()).toEqual([
      'added during the tour.pdf v1',
      'notes.pdf v1',
      'report.pdf v1',
      'report.pdf v2',
    ]);
  });

  it('keeps a file the user made from the sample and a file of their own, and its later versions', async () => {
    const context = setup();
    const saved = saveAndClearWorkbench(context.workbench);
    const tourFiles = new Set<string>();
    await tourRun(context, tourFiles);
    const { actions, store } = context;
    const [own] = await actions.addFiles([pdf('own.pdf')]);
    const [sampleV2] = store
      .getState()
      .files.ids.filter((id) => store.getState().files.byId[id]?.name === 'Sample.pdf');
    // A merge of the cropped sample with the user's file: a new file made from both.
    const merged = new File(['%PDF-1.7 merged'], 'merged.pdf', { type: 'application/pdf' });
    const [mergedId] = await actions.consumeFiles(
      [sampleV2!, own!.fileId],
      [toTarnwellFile(merged, 'merged')],
      [createNewStub(merged, 'merged')],
    );
    const parent = store.getState().files.byId[mergedId!]!;
    const rotated = await createVersionedOutputs([pdf('merged.pdf', 'rotated')], parent, 'rotate', () =>
      Promise.resolve(null),
    );
    await actions.consumeFiles([mergedId!], rotated.files, rotated.stubs);

    await restoreWorkbench(context.workbench, saved, tourFiles);

    expect(context.open()).toEqual(['merged.pdf v2']);
    expect(await context.storedNames()).toEqual(['merged.pdf v1', 'merged.pdf v2', 'own.pdf v1']);
  });

  it('logs a sample that cannot be loaded and goes on without it', async () => {
    const context = setup();
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const ids = await addSample(
      (files) => context.actions.addFiles(files),
      () => Promise.resolve(new Response('missing', { status: 404 })),
    );
    expect(ids).toEqual([]);
    expect(logged).toHaveBeenCalledWith('Failed to load sample file:', expect.any(Error));
    expect(context.open()).toEqual([]);
  });
});
