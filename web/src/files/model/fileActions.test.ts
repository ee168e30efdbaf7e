// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { loadJSZip } from '../archives/jszipLoader';
import { reportRemovedFiles } from '../../server/fileRunEvents';
import { showToast } from '../../ui/toasts/toastStore';
import { FileStorage } from '../store/fileStorage';
import { defaultSeam, overrideIdbSeam } from '../store/idbSeam';
import { useFreshIndexedDb } from '../store/storeTestSupport';
import { FifoLock } from './addLock';
import { computePageMetadata, detectPdfEncryption } from './enginesAdapter';
import { createFileActions } from './fileActions';
import { FileStateStore } from './fileStateStore';
import { HydrationQueue } from './hydrationQueue';
import { FileLifecycle } from './lifecycle';
import { createChildStub, createNewStub, createVersionedOutputs } from './stubs';
import { toTarnwellFile } from './tarnwellFile';
import type { TarnwellFile, TarnwellFileStub } from './types';

vi.mock('../../ui/toasts/toastStore', () => ({ showToast: vi.fn() }));
vi.mock('../../server/fileRunEvents', () => ({ reportRemovedFiles: vi.fn(() => Promise.resolve()) }));
vi.mock('./enginesAdapter', async (original) => ({
  ...(await original<typeof import('./enginesAdapter')>()),
  computePageMetadata: vi.fn(() => Promise.resolve(null)),
  // The engines' check parses with PDF.js, which needs a browser; the marker stands in here.
  detectPdfEncryption: vi.fn(async (file: File) => (await file.text()).includes('/Encrypt')),
}));

let fresh: ReturnType<typeof useFreshIndexedDb>;
const restores: Array<() => void> = [];
beforeEach(() => {
  fresh = useFreshIndexedDb();
  for (const level of ['info', 'warn', 'error'] as const)
    vi.spyOn(console, level).mockImplementation(() => undefined);
});
afterEach(() => {
  for (const restore of restores.splice(0)) restore();
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.mocked(computePageMetadata).mockReset().mockResolvedValue(null);
  fresh.restore();
});

function setup(
  storage: FileStorage | null = new FileStorage(),
  overrides: Partial<Parameters<typeof createFileActions>[0]> = {},
) {
  const store = new FileStateStore();
  const files = new Map<string, TarnwellFile>();
  const bumpRevision = vi.fn();
  const actions = createFileActions({
    store,
    files,
    storage,
    consumeStorage: storage ?? new FileStorage(),
    lifecycle: new FileLifecycle(),
    hydration: new HydrationQueue(2),
    lock: new FifoLock(),
    bumpRevision,
    confirmLargeArchive: () => Promise.resolve(true),
    promptSuppressed: new Set(),
    openUnlockPrompt: vi.fn(),
    ...overrides,
  });
  const names = () => store.getState().files.ids.map((id) => store.getState().files.byId[id]?.name);
  return { store, files, actions, storage, bumpRevision, names };
}

const pdf = (name: string, text = 'plain', lastModified = 1) =>
  new File([`%PDF-1.7 ${text}`], name, { type: 'application/pdf', lastModified });

describe('addFiles', () => {
  it('adds a repeat of the same upload once, unless duplicates are allowed', async () => {
    const { actions, names, bumpRevision } = setup();
    await actions.addFiles([pdf('a.pdf')]);
    expect(await actions.addFiles([pdf('a.pdf')])).toEqual([]);
    const [copy] = await actions.addFiles([pdf('a.pdf')], { allowDuplicates: true, selectFiles: true });
    expect(names()).toEqual(['a.pdf', 'a.pdf']);
    expect(copy?.fileId).toMatch(/^[0-9a-f-]{36}$/);
    expect(bumpRevision).toHaveBeenCalledTimes(2);
  });

  it('shows files in batches of 5 before the end and never interleaves concurrent adds', async () => {
    const { actions, store, names } = setup();
    const seen: number[] = [];
    store.subscribe(() => seen.push(store.getState().files.ids.length));
    const first = Array.from({ length: 12 }, (_, index) => pdf(`a${index}.pdf`));
    const second = Array.from({ length: 3 }, (_, index) => pdf(`b${index}.pdf`));
    await Promise.all([actions.addFiles(first), actions.addFiles(second)]);
    expect([...new Set(seen)]).toEqual([5, 10, 12, 15]);
    expect(names()).toEqual([...first, ...second].map((file) => file.name));
  });

  it('runs at most two hydration tasks at a time', async () => {
    let running = 0;
    let peak = 0;
    vi.mocked(computePageMetadata).mockImplementation(async () => {
      peak = Math.max(peak, ++running);
      await new Promise((resolve) => setTimeout(resolve, 5));
      running -= 1;
      return { totalPages: 1, pages: [], thumbnailUrl: 'data:thumb' };
    });
    const { actions, store } = setup(null);
    await actions.addFiles(Array.from({ length: 6 }, (_, index) => pdf(`h${index}.pdf`)));
    await vi.waitFor(() =>
      expect(
        Object.values(store.getState().files.byId).every((stub) => stub.thumbnailUrl === 'data:thumb'),
      ).toBe(true),
    );
    expect(peak).toBe(2);
  });

  it('marks encrypted PDFs, keeps a file whose store write fails and names it in a warning', async () => {
    const failing = new FileStorage();
    vi.spyOn(failing, 'storeTarnwellFile').mockRejectedValue(new Error('quota'));
    const { actions, store, files } = setup(failing);
    const [locked] = await actions.addFiles([pdf('locked.pdf', '<< /Encrypt 5 0 R >>')]);
    expect(store.getState().files.byId[locked!.fileId]?.processedFile).toEqual({
      pages: [],
      isEncrypted: true,
    });
    expect(files.has(locked!.fileId)).toBe(true);
    expect(console.error).toHaveBeenCalledWith('Failed to persist file to storage:', expect.any(Error));
    expect(showToast).toHaveBeenCalledWith(
      expect.objectContaining({ alertType: 'warning', body: expect.stringContaining('"locked.pdf"') }),
    );
  });
});

describe('archives on add', () => {
  async function zipOf(entries: Record<string, string>, name = 'bundle.zip'): Promise<File> {
    const JSZip = await loadJSZip();
    const zip = new JSZip();
    for (const [path, text] of Object.entries(entries)) zip.file(path, text);
    return new File([await zip.generateAsync({ type: 'arraybuffer' })], name, { type: 'application/zip' });
  }
  const pdfEntries = (count: number) =>
    Object.fromEntries(Array.from({ length: count }, (_, index) => [`p${index}.pdf`, '%PDF-1.7']));

  it.each<[string, () => Promise<File>, 'addFiles' | 'addFilesWithOptions', object, boolean, string[]]>([
    [
      'opens each entry in archive order under its full path',
      () => zipOf({ 'b.pdf': '%PDF-1.7 b', 'docs/a.pdf': '%PDF-1.7 a', 'c.pdf': '%PDF-1.7 c' }),
      'addFiles',
      {},
      true,
      ['b.pdf', 'docs/a.pdf', 'c.pdf'],
    ],
    [
      'extracts more entries than the unzip limit when every archive is to be opened',
      () => zipOf(pdfEntries(6)),
      'addFiles',
      {},
      true,
      Object.keys(pdfEntries(6)),
    ],
    [
      'keeps an archive with more entries than its caller allows',
      () => zipOf(pdfEntries(6)),
      'addFilesWithOptions',
      { autoUnzipFileLimit: 5 },
      true,
      ['bundle.zip'],
    ],
    [
      'keeps an archive its caller does not want opened',
      () => zipOf(pdfEntries(2)),
      'addFilesWithOptions',
      { autoUnzip: false },
      true,
      ['bundle.zip'],
    ],
    [
      'keeps an archive of 21 entries the user declines to extract',
      () => zipOf(pdfEntries(21)),
      'addFiles',
      {},
      false,
      ['bundle.zip'],
    ],
    [
      'keeps an archive holding a web page',
      () => zipOf({ 'index.html': '<p>hi</p>', 'a.pdf': '%PDF-1.7' }),
      'addFiles',
      {},
      true,
      ['bundle.zip'],
    ],
    [
      'keeps an archive it cannot read',
      async () => new File(['PK not really'], 'broken.zip', { type: 'application/zip' }),
      'addFiles',
      {},
      true,
      ['broken.zip'],
    ],
  ])('%s', async (_, make, action, options, answer, expected) => {
    const { actions, names } = setup(null, { confirmLargeArchive: () => Promise.resolve(answer) });
    await actions[action]([await make()], options);
    expect(names()).toEqual(expected);
  });

  it('asks before extracting 21 entries and not before 20', async () => {
    for (const [count, asked] of [
      [20, false],
      [21, true],
    ] as const) {
      const confirm = vi.fn(() => Promise.resolve(true));
      const { actions, names } = setup(null, { confirmLargeArchive: confirm });
      await actions.addFiles([await zipOf(pdfEntries(count))]);
      expect(confirm.mock.calls).toEqual(asked ? [['bundle.zip', 21]] : []);
      expect(names()).toHaveLength(count);
    }
  });
});

describe('the early password check', () => {
  // The copy made on adding already shows whether the marker is there; only a file
  // not copied (a tool's output) or one holding the marker goes to the engines.
  it.each([
    ['a plain upload', pdf('plain.pdf'), {}, false],
    ['an upload holding the marker', pdf('locked.pdf', '/Encrypt 5 0 R'), {}, true],
    ['a tool output', pdf('out.pdf'), { derivedFromTool: true }, true],
  ])('%s', async (_case, file, options, checked) => {
    vi.mocked(detectPdfEncryption).mockClear();
    const { actions } = setup(null);
    await actions.addFiles([file], options);
    expect(vi.mocked(detectPdfEncryption).mock.calls.length > 0).toBe(checked);
  });
});

describe('stored files and removal', () => {
  it('opens stored stubs, dropping one whose bytes are gone without deleting it from the store', async () => {
    const { actions, storage, store, files } = setup();
    const [kept] = await actions.addFiles([pdf('kept.pdf')], { skipWorkspaceDispatch: true });
    const keptStub = (await storage!.getTarnwellFileStub(kept!.fileId))!;
    const ghost: TarnwellFileStub = { id: 'ghost', name: 'ghost.pdf', size: 3 };
    const added = await actions.addTarnwellFileStubs([keptStub, ghost], { selectFiles: true });
    expect(added.map((stub) => stub.id)).toEqual([kept!.fileId, 'ghost']);
    await vi.waitFor(() => expect(store.getState().files.ids).toEqual([kept!.fileId]));
    await vi.waitFor(() => expect(files.get(kept!.fileId)?.name).toBe('kept.pdf'));
    expect(reportRemovedFiles).not.toHaveBeenCalled();
  });

  it('opens leaves read with their files without reading them again, and drops one whose bytes are gone', async () => {
    const { actions, storage, store, files } = setup();
    const [kept, lost] = await actions.addFiles([pdf('kept.pdf'), pdf('lost.pdf', 'longer bytes')], {
      skipWorkspaceDispatch: true,
    });
    const lostSize = lost!.size;
    restores.push(
      overrideIdbSeam({
        readBytes: (blob, end) =>
          blob.size === lostSize ? Promise.reject(new Error('gone')) : defaultSeam.readBytes(blob, end),
      }),
    );
    const reader = new FileStorage();
    const reads = vi.spyOn(reader, 'getTarnwellFile');
    const leaves = await reader.getLeavesFor([kept!.fileId, lost!.fileId]);
    const preloaded = new Map(leaves.map((leaf) => [leaf.stub.id, leaf]));
    const added = await actions.addTarnwellFileStubs(
      leaves.map((leaf) => leaf.stub),
      { preloaded },
    );
    expect(added).toHaveLength(2);
    expect(files.has(kept!.fileId)).toBe(true);
    await vi.waitFor(() => expect(store.getState().files.ids).toEqual([kept!.fileId]));
    expect(await files.get(kept!.fileId)!.text()).toBe('%PDF-1.7 plain');
    expect(reads).not.toHaveBeenCalled();
    expect(await storage!.getTarnwellFileStub(lost!.fileId)).not.toBeNull();
  });

  it('removes files, reports them and deletes them from the store unless told not to', async () => {
    const { actions, storage, store } = setup();
    const [a, b] = await actions.addFiles([pdf('a.pdf'), pdf('b.pdf')]);
    await actions.removeFiles([a!.fileId], false);
    expect(await storage!.getTarnwellFileStub(a!.fileId)).not.toBeNull();
    await actions.removeFiles([b!.fileId]);
    expect(reportRemovedFiles).toHaveBeenCalledWith([b!.fileId]);
    expect(await storage!.getTarnwellFileStub(b!.fileId)).toBeNull();
    expect(store.getState().files.ids).toEqual([]);
  });

  it('renames a file in place: same id, same bytes', async () => {
    const { actions, files } = setup(null);
    const [file] = await actions.addFiles([pdf('old.pdf', 'bytes')]);
    actions.updateTarnwellFileStub(file!.fileId, { name: 'new.pdf' });
    const renamed = files.get(file!.fileId)!;
    expect([renamed.name, renamed.fileId, await renamed.text()]).toEqual([
      'new.pdf',
      file!.fileId,
      '%PDF-1.7 bytes',
    ]);
  });

  it('cleans a file up once, after the second scheduled delay', async () => {
    const { actions, store } = setup(null);
    const [file] = await actions.addFiles([pdf('a.pdf')]);
    vi.useFakeTimers();
    actions.scheduleCleanup(file!.fileId, 1_000);
    vi.advanceTimersByTime(800);
    actions.scheduleCleanup(file!.fileId, 1_000);
    vi.advanceTimersByTime(999);
    expect(store.getState().files.ids).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(store.getState().files.ids).toHaveLength(0);
  });
});

describe('consume and undo', () => {
  async function versioned(
    name = 'a.pdf',
    parentFields: Partial<TarnwellFileStub> = {},
    storage: FileStorage | null = new FileStorage(),
  ) {
    const context = setup(storage);
    const [input] = await context.actions.addFiles([pdf(name)]);
    context.actions.updateTarnwellFileStub(input!.fileId, parentFields);
    const parent = context.store.getState().files.byId[input!.fileId]!;
    const outputs = await createVersionedOutputs([pdf(name, 'v2', 2)], parent, 'compress', () =>
      Promise.resolve(null),
    );
    return { ...context, input: input!, parent, outputs };
  }

  it('fails a length mismatch before any change', async () => {
    const { actions, outputs, input, store, files } = await versioned();
    const before = store.getState();
    await expect(actions.consumeFiles([input.fileId], outputs.files, [])).rejects.toThrow(
      'Mismatch between output files (1) and stubs (0)',
    );
    expect(store.getState()).toBe(before);
    expect(files.size).toBe(1);
  });

  it('marks inputs non-leaf for versions, and undo deletes the outputs and restores isLeaf and isDirty', async () => {
    const { actions, outputs, input, parent, storage, store } = await versioned('a.pdf', {
      localFilePath: '/d/a.pdf',
    });
    await storage!.updateFileMetadata(input.fileId, { localFilePath: '/d/a.pdf' });
    const [outputId] = await actions.consumeFiles([input.fileId], outputs.files, outputs.stubs);
    expect(store.getState().files.ids).toEqual([outputId]);
    expect((await storage!.getTarnwellFileStub(input.fileId))?.isLeaf).toBe(false);
    expect(await storage!.getTarnwellFileStub(outputId!)).toMatchObject({
      versionNumber: 2,
      parentFileId: input.fileId,
    });
    await actions.undoConsumeFiles([input], [parent], [outputId!]);
    expect(store.getState().files.ids).toEqual([input.fileId]);
    expect(store.getState().files.byId[input.fileId]?.isDirty).toBe(true);
    expect(await storage!.getTarnwellFileStub(outputId!)).toBeNull();
    expect(await storage!.getTarnwellFileStub(input.fileId)).toMatchObject({ isLeaf: true, isDirty: true });
  });

  it('tells its caller once the outputs are stored, before the workspace shows them', async () => {
    const { actions, outputs, input, storage, store } = await versioned('a.pdf');
    const shownWhenStored: string[][] = [];
    const [outputId] = await actions.consumeFiles([input.fileId], outputs.files, outputs.stubs, {
      stored: () => shownWhenStored.push([...store.getState().files.ids]),
    });
    expect(shownWhenStored).toEqual([[input.fileId]]);
    expect(store.getState().files.ids).toEqual([outputId]);
    expect(await storage!.getTarnwellFileStub(outputId!)).toMatchObject({ parentFileId: input.fileId });
  });

  it('keeps an output the store refuses and tells the user it was not saved', async () => {
    const { actions, outputs, input, store } = await versioned('a.pdf');
    // The browser refuses every new record, as a full disk does.
    const restore = overrideIdbSeam({
      write: (target, value, kind) => {
        if (kind === 'add') throw new DOMException('quota', 'QuotaExceededError');
        return defaultSeam.write(target, value, kind);
      },
    });
    vi.mocked(showToast).mockClear();
    const [outputId] = await actions
      .consumeFiles([input.fileId], outputs.files, outputs.stubs)
      .finally(restore);
    expect(store.getState().files.ids).toEqual([outputId]);
    expect(showToast).toHaveBeenCalledTimes(1);
    expect(showToast).toHaveBeenCalledWith(
      expect.objectContaining({
        alertType: 'warning',
        title: 'File not saved',
        body: expect.stringContaining(`"${outputs.files[0]!.name}"`),
      }),
    );
  });

  it.each([
    ['with the browser file store', new FileStorage()],
    ['without it, where consumes store anyway', null],
  ])(
    'an output stored without its thumbnail gets it afterwards, in the workspace and the store, %s',
    async (_, storage) => {
      const { actions, outputs, input, store } = await versioned('a.pdf', {}, storage);
      vi.mocked(computePageMetadata).mockResolvedValue({ totalPages: 1, pages: [], thumbnailUrl: 'data:v2' });
      const [outputId] = await actions.consumeFiles([input.fileId], outputs.files, outputs.stubs);
      expect(store.getState().files.byId[outputId!]?.thumbnailUrl).toBeUndefined();
      actions.hydrateConsumedOutputs([outputId!]);
      await vi.waitFor(async () =>
        expect((await new FileStorage().getTarnwellFileStub(outputId!))?.thumbnailUrl).toBe('data:v2'),
      );
      expect(store.getState().files.byId[outputId!]).toMatchObject({
        thumbnailUrl: 'data:v2',
        processedFile: { totalPages: 1 },
      });
    },
  );

  it('a file replaced by its new version before its thumbnail was ready keeps it in its history', async () => {
    let finish: (value: Awaited<ReturnType<typeof computePageMetadata>>) => void = () => undefined;
    vi.mocked(computePageMetadata).mockImplementationOnce(() => new Promise((resolve) => (finish = resolve)));
    const { actions, outputs, input, storage } = await versioned('a.pdf');
    await actions.consumeFiles([input.fileId], outputs.files, outputs.stubs);
    finish({ totalPages: 1, pages: [], thumbnailUrl: 'data:v1' });
    await vi.waitFor(async () =>
      expect((await storage!.getTarnwellFileStub(input.fileId))?.thumbnailUrl).toBe('data:v1'),
    );
  });

  it('does not read an output again for page facts it came with', async () => {
    const { actions, input, parent, store } = await versioned();
    const facts = {
      totalPages: 1,
      pages: [{ pageNumber: 1, rotation: 0, splitBefore: false, thumbnail: 'data:p1' }],
      thumbnailUrl: 'data:p1',
    };
    const outputs = await createVersionedOutputs([pdf('a.pdf', 'v2', 2)], parent, 'rotate', () =>
      Promise.resolve(facts),
    );
    const [outputId] = await actions.consumeFiles([input.fileId], outputs.files, outputs.stubs);
    vi.mocked(computePageMetadata).mockClear();
    actions.hydrateConsumedOutputs([outputId!]);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(computePageMetadata).not.toHaveBeenCalled();
    expect(store.getState().files.byId[outputId!]?.processedFile).toEqual(facts);
  });

  it('restores the file map when an undo fails', async () => {
    const { actions, outputs, input, parent, storage, files } = await versioned();
    const [outputId] = await actions.consumeFiles([input.fileId], outputs.files, outputs.stubs);
    vi.spyOn(storage!, 'updateFileMetadata').mockRejectedValue(new Error('disk gone'));
    await expect(actions.undoConsumeFiles([input], [parent], [outputId!])).rejects.toThrow('disk gone');
    expect([...files.keys()]).toEqual([outputId]);
  });
});

describe('version helpers', () => {
  it('builds a child from every parent field but its pages and disk markers', () => {
    const parent: TarnwellFileStub = {
      ...createNewStub(new File(['x'], 'a.pdf', { type: 'application/pdf' }), 'p1'),
      toolHistory: [{ toolId: 'rotate', timestamp: 1 }],
      folderId: 'f',
      localFilePath: '/d/a.pdf',
      diskConflictAt: 5,
      diskReloadedAt: 6,
      processedFile: { pages: [], totalPages: 3 },
    };
    const output = new File(['yy'], 'a-out.pdf', { type: 'application/pdf', lastModified: 9 });
    const child = createChildStub(parent, { toolId: 'compress', timestamp: 2 }, output, 'data:t');
    expect(child).toMatchObject({
      versionNumber: 2,
      parentFileId: 'p1',
      originalFileId: 'p1',
      toolHistory: [
        { toolId: 'rotate', timestamp: 1 },
        { toolId: 'compress', timestamp: 2 },
      ],
      isLeaf: true,
      name: 'a-out.pdf',
      size: 2,
      lastModified: 9,
      thumbnailUrl: 'data:t',
      folderId: 'f',
      isDirty: true,
    });
    expect(child.id).not.toBe('p1');
    for (const field of ['processedFile', 'diskConflictAt', 'diskReloadedAt'])
      expect(child).not.toHaveProperty(field);
  });

  it('wraps a file once per id, copying it for a different id', () => {
    const file = toTarnwellFile(new File(['x'], 'a.pdf'), 'one');
    expect(toTarnwellFile(file)).toBe(file);
    const other = toTarnwellFile(file, 'two');
    expect([other.fileId, file.fileId, other.quickKey]).toEqual(['two', 'one', file.quickKey]);
  });
});
