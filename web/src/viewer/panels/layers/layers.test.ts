// @vitest-environment node
import { PDFArray, PDFDict, PDFDocument, PDFName, PDFString, type PDFRef } from 'pdf-lib';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { LayerWriter } from './layerWriter';
import {
  buildLayerList,
  buildLayers,
  isVisible,
  setAll,
  setVisibility,
  visibilityById,
  type Layer,
  type LayerGroupInfo,
  type OrderEntry,
} from './layerTree';
import { readDocumentLayers } from './readLayers';
import { referenceId, writeLayerVisibility } from './writeLayers';

const groups = new Map<string, LayerGroupInfo>([
  ['10R', { name: 'Walls', visible: true }],
  ['11R', { name: 'Doors', visible: false }],
  ['12R', { name: 'Notes', visible: true }],
]);

describe('layer order', () => {
  it('lists groups flat without an order', () => {
    expect(buildLayers(groups, null).map((layer) => layer.id)).toEqual(['10R', '11R', '12R']);
  });

  it('flattens unnamed lists, nests named ones and lists each group once', () => {
    const layers = buildLayers(groups, [
      '12R',
      { name: null, order: ['10R', '12R'] },
      { name: 'Openings', order: ['11R', '99R'] },
    ]);
    expect(layers.map((layer) => [layer.id, layer.children?.map((child) => child.id)])).toEqual([
      ['12R', undefined],
      ['10R', undefined],
      ['group-Openings', ['11R']],
    ]);
    expect(isVisible(layers[2]!)).toBe(false);
  });

  it.each([
    ['flat, at the limit', null, 3, ['10R', '11R', '12R'], true],
    ['flat, beyond it', null, 2, ['10R', '11R'], false],
    [
      'in order, a group counting as one',
      [{ name: 'All', order: ['10R', '11R'] }, '12R'],
      2,
      ['group-All', '10R'],
      false,
    ],
    [
      'in order, all fitting',
      [{ name: 'All', order: ['10R', '11R'] }, '12R'],
      4,
      ['group-All', '10R', '11R', '12R'],
      true,
    ],
  ] as const)('lists %s', (_, order, limit, ids, complete) => {
    const list = buildLayerList(groups, order as OrderEntry[] | null, limit);
    const flat = (layers: readonly Layer[]): string[] =>
      layers.flatMap((layer) => [layer.id, ...flat(layer.children ?? [])]);
    expect([flat(list.layers), list.complete]).toEqual([ids, complete]);
  });

  it('switches a whole group and follows the group from its members', () => {
    let layers = buildLayers(groups, [{ name: 'All', order: ['10R', '11R'] }, '12R']);
    layers = setVisibility(layers, 'group-All', true);
    expect(visibilityById(layers)).toEqual(
      new Map([
        ['10R', true],
        ['11R', true],
        ['12R', true],
      ]),
    );
    layers = setVisibility(layers, '10R', false);
    expect(layers[0]!.visible).toBe(false);
    expect([...visibilityById(setAll(layers, false)).values()]).toEqual([false, false, false]);
  });
});

/** Three groups, two of them named alike, all on, with an /AS entry that must go. */
async function layeredPdf(): Promise<{ bytes: Uint8Array; refs: PDFRef[] }> {
  const document = await PDFDocument.create();
  document.addPage([100, 100]);
  const context = document.context;
  const refs = ['Plan', 'Plan', 'Grid'].map((name) =>
    context.register(context.obj({ Type: 'OCG', Name: PDFString.of(name) })),
  );
  document.catalog.set(
    PDFName.of('OCProperties'),
    context.obj({
      OCGs: refs,
      D: { Order: refs, ON: refs, AS: [{ Event: 'View', OCGs: refs, Category: ['View'] }] },
    }),
  );
  return { bytes: await document.save(), refs };
}

async function defaultConfig(bytes: Uint8Array) {
  const document = await PDFDocument.load(bytes);
  const config = document.catalog
    .lookup(PDFName.of('OCProperties'), PDFDict)
    .lookup(PDFName.of('D'), PDFDict);
  const refs = (key: string) =>
    config
      .lookupMaybe(PDFName.of(key), PDFArray)
      ?.asArray()
      .map((ref) => referenceId(ref as PDFRef)) ?? null;
  return {
    on: refs('ON'),
    off: refs('OFF'),
    base: config.get(PDFName.of('BaseState'))?.toString(),
    as: config.has(PDFName.of('AS')),
  };
}

describe('writing layer visibility', () => {
  it('hides one of three by reference, even when another has its name', async () => {
    const { bytes, refs } = await layeredPdf();
    const ids = refs.map(referenceId);
    const written = await writeLayerVisibility(
      bytes,
      new Map([
        [ids[0]!, true],
        [ids[1]!, false],
        [ids[2]!, true],
      ]),
    );
    expect(await defaultConfig(written)).toEqual({
      on: [ids[0], ids[2]],
      off: [ids[1]],
      base: '/OFF',
      as: false,
    });
  });

  it.each([
    ['the default base state', {}],
    ['base state OFF', { BaseState: 'OFF' }],
  ])('keeps groups left out of the order as they were, under %s', async (_, base) => {
    const document = await PDFDocument.create();
    document.addPage([100, 100]);
    const context = document.context;
    const [plan, watermark, draft] = ['Plan', 'Watermark', 'Draft'].map((name) =>
      context.register(context.obj({ Type: 'OCG', Name: PDFString.of(name) })),
    );
    const shown = 'BaseState' in base ? { ON: [plan, watermark] } : {};
    document.catalog.set(
      PDFName.of('OCProperties'),
      context.obj({
        OCGs: [plan, watermark, draft],
        D: { ...base, ...shown, Order: [plan], OFF: [draft] },
      }),
    );
    const written = await writeLayerVisibility(await document.save(), new Map([[referenceId(plan!), false]]));
    expect(await defaultConfig(written)).toEqual({
      on: [referenceId(watermark!)],
      off: [referenceId(plan!), referenceId(draft!)],
      base: '/OFF',
      as: false,
    });
  });

  it('drops an empty list', async () => {
    const { bytes, refs } = await layeredPdf();
    const written = await writeLayerVisibility(bytes, new Map(refs.map((ref) => [referenceId(ref), false])));
    expect((await defaultConfig(written)).on).toBeNull();
  });

  it('leaves a file without layers unchanged', async () => {
    const document = await PDFDocument.create();
    document.addPage();
    const bytes = await document.save();
    expect(await writeLayerVisibility(bytes, new Map())).toEqual(bytes);
  });

  it('refuses an encrypted file instead of writing it in the clear', async () => {
    const { bytes } = await layeredPdf();
    const document = await PDFDocument.load(bytes);
    document.context.trailerInfo.Encrypt = document.context.obj({ Filter: 'Standard', V: 1, R: 2 });
    const encrypted = await document.save();
    await expect(writeLayerVisibility(encrypted, new Map())).rejects.toThrow(/encrypt/i);
  });
});

describe('the layer writer', () => {
  afterEach(() => vi.useRealTimers());

  it('writes 300 ms after the last switch, and a switch during a write after it', async () => {
    vi.useFakeTimers();
    const written: string[] = [];
    let finish: () => void = () => undefined;
    const write = vi.fn(
      (visibility: string) =>
        new Promise<void>((resolve) => {
          written.push(visibility);
          finish = resolve;
        }),
    );
    const writer = new LayerWriter<string>({ write, onFailure: vi.fn() });
    writer.schedule('a');
    writer.schedule('b');
    await vi.advanceTimersByTimeAsync(299);
    expect(written).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(written).toEqual(['b']);
    writer.schedule('c');
    await vi.advanceTimersByTimeAsync(400);
    expect(written).toEqual(['b']);
    finish();
    await vi.advanceTimersByTimeAsync(0);
    expect(written).toEqual(['b', 'c']);
    finish();
    await vi.advanceTimersByTimeAsync(0);
    expect(writer.busy).toBe(false);
  });

  it('reports a failed write and drops what was waiting on it', async () => {
    vi.useFakeTimers();
    const onFailure = vi.fn();
    const writer = new LayerWriter<string>({
      write: () => Promise.reject(new Error('encrypted')),
      onFailure,
    });
    writer.schedule('a');
    await vi.advanceTimersByTimeAsync(300);
    expect(onFailure).toHaveBeenCalledWith(expect.objectContaining({ message: 'encrypted' }));
  });
});

describe('reading the layers of the shown document', () => {
  afterEach(() => vi.restoreAllMocks());
  const config = (entries: Array<[string, { name: string; visible: boolean }]>) => ({
    [Symbol.iterator]: () => entries[Symbol.iterator](),
    getOrder: () => null,
  });

  it.each([
    ['a document that cannot be opened', () => Promise.reject(new Error('no reader')), 'loadFailed', []],
    [
      'a configuration that cannot be read',
      async () => ({ getOptionalContentConfig: () => Promise.reject(new Error('bad /OCProperties')) }),
      'error',
      [],
    ],
    ['no layers', async () => ({ getOptionalContentConfig: async () => config([]) }), 'empty', []],
    [
      'one layer',
      async () => ({
        getOptionalContentConfig: async () => config([['10R', { name: 'Walls', visible: true }]]),
      }),
      'ready',
      ['Walls'],
    ],
  ] as const)('%s', async (_what, pdfjs, status, names) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const reading = await readDocumentLayers({
      pdfjs: pdfjs as unknown as Parameters<typeof readDocumentLayers>[0]['pdfjs'],
      sourceBytes: await withLayerCatalog(),
    });
    expect(reading.status).toBe(status);
    expect(reading.layers.map((layer) => layer.name)).toEqual(names);
  });

  // Every file shown passes this way: one whose catalog names no layers must not be
  // parsed a second time (by PDF.js, in a worker of its own) just to learn that.
  it.each([
    ['a cross-reference table', false],
    ['a cross-reference stream', true],
  ])('a file without layers, found by %s, is not parsed again', async (_what, useObjectStreams) => {
    const document = await PDFDocument.create();
    document.addPage();
    const sourceBytes = (await document.save({ useObjectStreams })).slice().buffer;
    const pdfjs = vi.fn(() => Promise.reject(new Error('parsed again')));
    const reading = await readDocumentLayers({ pdfjs, sourceBytes });
    expect(reading).toEqual({ status: 'empty', layers: [], complete: true });
    expect(pdfjs).not.toHaveBeenCalled();
  });
});

/** A file whose catalog names optional content, so its layers are read. */
async function withLayerCatalog(): Promise<ArrayBuffer> {
  const document = await PDFDocument.create();
  document.addPage();
  document.catalog.set(PDFName.of('OCProperties'), document.context.obj({ OCGs: [] }));
  return (await document.save({ useObjectStreams: false })).slice().buffer;
}
