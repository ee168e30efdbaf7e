// @vitest-environment node
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { CompositeCommand, type Command } from '../commands/command';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { loadDocument } from '../model/progressiveLoader';
import { EditTextCommand } from '../plans/editText';
import { ReflowWrapCommand } from '../plans/reflowWrap';
import { buildPdf } from '../testing/buildPdf';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import { EditorStore } from './editorStore';
import { MAX_HISTORY } from './history';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
let pdf: Uint8Array;
beforeAll(async () => {
  engine = await loadTestEngine();
  pdf = await buildPdf([
    {
      texts: [
        { text: 'Hello world', x: 72, y: 700 },
        { text: 'Second line far below', x: 72, y: 400 },
      ],
    },
  ]);
});

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

/** A store with the fixture open; loading yields to the event loop, so timers are run along. */
async function openStore(
  bytes: Uint8Array = pdf,
  afterPaint?: (task: () => void) => void,
): Promise<EditorStore> {
  const store = new EditorStore({
    writerOptions: { strategy: () => 'helvetica', unicodeFont: new UnicodeFallbackFont(async () => null) },
    afterPaint,
  });
  const loading = loadDocument(store, engine, {
    name: 'fixture.pdf',
    arrayBuffer: async () => bytes.slice().buffer,
  });
  await vi.runAllTimersAsync();
  await loading;
  expect(store.getState().error).toBeNull();
  return store;
}

function firstRun(store: EditorStore) {
  const run = store.getState().pages[0]?.runs[0];
  if (!run) throw new Error('the fixture has no run');
  return run;
}

const pageText = (store: EditorStore) => store.getState().pages[0]!.runs.map((run) => run.text);

function type(store: EditorStore, text: string) {
  const run = firstRun(store);
  return store.dispatch(new EditTextCommand(store.planContext()!, 0, run.id, text));
}

/** A command that only counts; `fail` makes apply or revert throw. */
class Probe implements Command {
  readonly type = 'probe';
  applied = 0;
  fail: 'apply' | 'revert' | null = null;
  constructor(private readonly key: string | null = null) {}
  apply() {
    if (this.fail === 'apply') throw new Error('probe apply broke');
    this.applied += 1;
  }
  revert() {
    if (this.fail === 'revert') throw new Error('probe revert broke');
    this.applied -= 1;
  }
  coalesceKey() {
    return this.key;
  }
}

describe('history coalescing', () => {
  it.each([
    ['500 ms apart join one entry', 500, 1],
    ['700 ms apart stay two entries', 700, 2],
  ])('keystrokes %s', async (_, gap, entries) => {
    const store = await openStore();
    type(store, 'Hello world!');
    vi.advanceTimersByTime(gap);
    type(store, 'Hello world!!');
    expect(store.historyLabels()).toHaveLength(entries);
    store.undo();
    expect(pageText(store)[0]).toBe(entries === 1 ? 'Hello world' : 'Hello world!');
  });

  it('an implicit wrap right after a keystroke undoes with it, an explicit one does not', async () => {
    const store = await openStore();
    const context = store.planContext()!;
    const id = firstRun(store).id;
    store.dispatch(new EditTextCommand(context, 0, id, 'Hello wide world'));
    vi.advanceTimersByTime(5000);
    store.dispatch(new ReflowWrapCommand(0, id, 40));
    expect(store.historyLabels()).toHaveLength(1);
    store.dispatch(new ReflowWrapCommand(0, id, 60, true));
    expect(store.historyLabels()).toHaveLength(2);
    store.undo();
    store.undo();
    expect(pageText(store)[0]).toBe('Hello world');
    expect(store.getState().dirty).toBe(false);
  });

  it('an undone entry is never joined by the next keystroke', async () => {
    const store = await openStore();
    type(store, 'Hello world!');
    store.undo();
    store.redo();
    type(store, 'Hello world!!');
    expect(store.historyLabels()).toHaveLength(2);
  });
});

describe('history bounds and failures', () => {
  it('the 201st entry drops the first', async () => {
    const store = await openStore();
    const probes = Array.from({ length: MAX_HISTORY + 1 }, () => new Probe());
    for (const probe of probes) store.dispatch(probe);
    expect(store.historyLabels()).toHaveLength(MAX_HISTORY);
    while (store.undo());
    expect(probes[0]!.applied).toBe(1);
    expect(probes.slice(1).every((probe) => probe.applied === 0)).toBe(true);
  });

  it('a failed undo of a rolled-back composite stays on the stack and shows the cause', async () => {
    const store = await openStore();
    const fine = new Probe();
    const broken = new Probe();
    store.dispatch(new CompositeCommand([fine, broken]));
    broken.fail = 'revert';
    expect(store.undo()).toBe(false);
    expect(store.getState()).toMatchObject({ canUndo: true, error: 'probe revert broke', dirty: true });
    expect(fine.applied).toBe(1);
    broken.fail = null;
    expect(store.undo()).toBe(true);
    expect(store.getState()).toMatchObject({ canUndo: false, dirty: false });
  });

  it('a failed apply that rolled back leaves history and document as they were', async () => {
    const store = await openStore();
    const broken = new Probe();
    broken.fail = 'apply';
    expect(store.dispatch(new CompositeCommand([new Probe(), broken]))).toBe(false);
    expect(store.getState()).toMatchObject({ canUndo: false, dirty: false, error: 'probe apply broke' });
  });

  it('a failure that leaves the document unknown re-reads the pages and counts it as changed', async () => {
    const store = await openStore();
    type(store, 'Hello there');
    const broken = new Probe();
    broken.fail = 'apply';
    expect(store.dispatch(broken)).toBe(false);
    expect(store.getState()).toMatchObject({ canUndo: false, dirty: true, error: 'probe apply broke' });
    // The pages were read again from the engine: the edit made before is still there.
    expect(pageText(store)[0]).toBe('Hello there');
  });
});

describe('saved position and grouping', () => {
  it('edits made after the saved position stay dirty; undoing back to it is clean', async () => {
    const store = await openStore();
    type(store, 'Hello there');
    const position = store.savedPosition();
    vi.advanceTimersByTime(100);
    type(store, 'Hello there!');
    store.markSaved(position);
    expect(store.getState().dirty).toBe(true);
    store.undo();
    expect(store.getState().dirty).toBe(false);
    store.undo();
    expect(store.getState().dirty).toBe(true);
  });

  it('a grouping change keeps "changed" and empties the history', async () => {
    const store = await openStore();
    type(store, 'Hello there');
    store.setGroupingMode('line');
    expect(store.getState()).toMatchObject({ groupingMode: 'line', dirty: true, canUndo: false });
    expect(pageText(store)).toContain('Hello there');
    store.markSaved();
    expect(store.getState().dirty).toBe(false);
  });

  it('character positions follow an edit once the refresh has run', async () => {
    const store = await openStore();
    const before = firstRun(store).charEndsX?.at(-1) ?? 0;
    type(store, 'Hello world and more');
    vi.advanceTimersByTime(200);
    const after = firstRun(store).charEndsX?.at(-1) ?? 0;
    expect(after).toBeGreaterThan(before + 20);
  });

  it('an edit is published once, and the runs it left alone keep their snapshots', async () => {
    const store = await openStore();
    const [, untouched] = store.getState().pages[0]!.runs;
    const listener = vi.fn();
    store.subscribe(listener);
    type(store, 'Hello world!');
    expect(listener).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(200);
    const [typed, kept] = store.getState().pages[0]!.runs;
    expect(typed?.text).toBe('Hello world!');
    // The same object, so the views of that run are not drawn again.
    expect(kept).toBe(untouched);
  });

  /** The fixture open with its frames held in `paints`, a listener on the store, and the first run's end before any edit. */
  async function openWatched() {
    const paints: Array<() => void> = [];
    const store = await openStore(pdf, (task) => paints.push(task));
    const listener = vi.fn();
    store.subscribe(listener);
    return { store, paints, listener, before: firstRun(store).charEndsX?.at(-1) ?? 0 };
  }

  it('the position refresh waits for the frame that shows the edit, and runs once for edits before it', async () => {
    const { store, paints, listener, before } = await openWatched();
    type(store, 'Hello world and');
    vi.advanceTimersByTime(200);
    type(store, 'Hello world and more');
    listener.mockClear();
    vi.advanceTimersByTime(200);
    // Both edits are in, but no frame has been drawn yet: nothing was read back.
    expect(listener).not.toHaveBeenCalled();
    expect(paints).toHaveLength(2);
    for (const paint of paints) paint();
    expect(listener).toHaveBeenCalledTimes(1);
    expect(firstRun(store).charEndsX?.at(-1)).toBeGreaterThan(before + 20);
  });

  it('a refresh due while a save holds it runs once the hold is let go, and only then', async () => {
    const { store, paints, listener, before } = await openWatched();
    type(store, 'Hello world and more');
    const release = store.holdPositionRefresh();
    listener.mockClear();
    vi.advanceTimersByTime(200);
    paints.splice(0).forEach((paint) => paint());
    // The frame came and went during the hold: nothing was read back or published.
    expect(listener).not.toHaveBeenCalled();
    release();
    release();
    vi.advanceTimersByTime(200);
    expect(paints).toHaveLength(1);
    paints.splice(0).forEach((paint) => paint());
    expect(listener).toHaveBeenCalledTimes(1);
    expect(firstRun(store).charEndsX?.at(-1)).toBeGreaterThan(before + 20);
    // A hold with nothing due asks for no refresh when let go.
    store.holdPositionRefresh()();
    vi.advanceTimersByTime(200);
    expect(paints).toHaveLength(0);
  });

  it('a stale load leaves the newer document in place', async () => {
    const store = await openStore();
    const first = store.document;
    const overtaken = loadDocument(store, engine, {
      name: 'slow.pdf',
      arrayBuffer: async () => pdf.slice().buffer,
    });
    store.beginLoad();
    await vi.runAllTimersAsync();
    await overtaken;
    expect(store.document).toBe(first);
  });
});

describe('loading', () => {
  it('a load shows its document together with its first pages, never as an empty document', async () => {
    const store = new EditorStore({ writerOptions: { strategy: () => 'helvetica' } });
    const seen: Array<{ hasDocument: boolean; pages: number }> = [];
    store.subscribe(() => {
      const state = store.getState();
      seen.push({ hasDocument: state.hasDocument, pages: state.pages.length });
    });
    const loading = loadDocument(store, engine, {
      name: 'fixture.pdf',
      arrayBuffer: async () => pdf.slice().buffer,
    });
    await vi.runAllTimersAsync();
    await loading;
    expect(seen.some((state) => state.hasDocument)).toBe(true);
    expect(seen.filter((state) => state.hasDocument && state.pages === 0)).toEqual([]);
    expect(store.getState()).toMatchObject({ hasDocument: true, loading: false, pageCount: 1 });
  });

  it('a load replacing a shown document clears its pages as soon as the new one is open', async () => {
    const store = await openStore();
    const other = await buildPdf([{ texts: [{ text: 'Other file', x: 72, y: 700 }] }]);
    const first = store.document;
    const shown: string[][] = [];
    store.subscribe(() => {
      if (store.document !== first)
        shown.push(store.getState().pages.flatMap((page) => page.runs.map((run) => run.text)));
    });
    const loading = loadDocument(store, engine, {
      name: 'other.pdf',
      arrayBuffer: async () => other.slice().buffer,
    });
    await vi.runAllTimersAsync();
    await loading;
    expect(shown.flat()).not.toContain('Hello world');
    expect(shown.at(-1)).toEqual(['Other file']);
  });

  it.each([
    ['a failure after the document opened', (store: EditorStore) => store.setError('page 1 cannot be read')],
    [
      'a password asked for after it opened',
      (store: EditorStore) => store.setPasswordRequired('a.pdf', false),
    ],
  ])('%s shows the document with it, as outside a load', async (_, fail) => {
    const store = new EditorStore();
    const document = (await openStore()).document!;
    store.setLoading(true);
    store.setDocument(document);
    expect(store.getState().loading).toBe(true);
    fail(store);
    expect(store.getState()).toMatchObject({ hasDocument: true, loading: false, pageCount: 1 });
  });

  it('a newer load forgets the document an older one had opened', async () => {
    const store = new EditorStore();
    const document = (await openStore()).document!;
    store.setLoading(true);
    store.setDocument(document);
    store.beginLoad();
    store.publishPages([]);
    expect(store.getState().hasDocument).toBe(false);
  });
});

describe('tables in the store', () => {
  /** Three rows of a word and a number; 16 pt apart the words read as one paragraph. */
  const itemTable = (rowStep: number) =>
    buildPdf([
      {
        texts: ['Item', 'Tea', 'Cake'].flatMap((item, r) => [
          { text: item, x: 72, y: 700 - rowStep * r, size: 10 },
          { text: String(r + 10), x: 200, y: 700 - rowStep * r, size: 10 },
        ]),
      },
    ]);

  it('adopting a found table makes it editable without a history step; releasing shows it as found again', async () => {
    const grid = await itemTable(24);
    const store = await openStore(grid);
    const page = () => store.getState().pages[0]!;
    const [found] = page().detectedTables;
    expect([found?.rows, found?.cols]).toEqual([3, 2]);
    const id = store.adoptTable(0, found!.id);
    expect(page().tables.map((table) => [table.id, table.editing])).toEqual([[id, true]]);
    expect(page().detectedTables).toEqual([]);
    expect(store.getState().canUndo).toBe(false);
    store.releaseTable(0, id!);
    expect(page().detectedTables.map((table) => table.id)).toEqual([found!.id]);
    // Taking it up again switches the same table back to editing.
    expect(store.adoptTable(0, found!.id)).toBe(id);
    expect(page().tables.length).toBe(1);
    store.dispose();
  });

  it('adopting a table whose column is one paragraph splits it as one undoable step', async () => {
    const store = await openStore(await itemTable(16));
    const page = () => store.getState().pages[0]!;
    expect(page().runs.some((run) => run.text === 'Item\nTea\nCake')).toBe(true);
    const id = store.adoptTable(0, page().detectedTables[0]!.id);
    expect(page().tables.map((table) => table.id)).toEqual([id]);
    expect(page().runs.some((run) => run.text === 'Tea')).toBe(true);
    expect(store.getState().canUndo).toBe(true);
    store.undo();
    expect(page().tables).toEqual([]);
    expect(page().runs.some((run) => run.text === 'Item\nTea\nCake')).toBe(true);
    store.dispose();
  });
});
