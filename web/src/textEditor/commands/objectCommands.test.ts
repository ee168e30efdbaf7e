// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { fillOrBlack, objectBox, objectMatrix } from '../model/engineReads';
import type { PageModel } from '../model/pageModel';
import { exportDocument } from '../save/exportDocument';
import { pageTexts } from '../testing/engineText';
import { qpdfCheck } from '../testing/qpdf';
import type { Command } from './command';
import { makeCommand } from './commandTable';
import { objectsPdf, tinyJpeg } from './objectsPdf';
import { openForEdit } from './openForEdit';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const TEXT = 1;
const PATH = 2;
const IMAGE = 3;
const FORM = 5;

let engine: PdfiumEngine;
let fixture: Uint8Array;
beforeAll(async () => {
  engine = await loadTestEngine();
  fixture = await objectsPdf();
});

function open() {
  const setup = openForEdit(engine, fixture);
  const hello = setup.page.runs.find((run) => run.text === 'Hello world');
  if (!hello) throw new Error('the fixture has no "Hello world" run');
  return { ...setup, hello };
}

const round = (values: number[]) => values.map((value) => value.toFixed(2)).join(',');

/** Every object on the page, and inside its forms, with its kind, matrix and colours, in list order. */
function pageState(document: EditorDocument, page: PageModel): string[] {
  const describe = (object: number, depth: string): string[] => {
    const type = engine.FPDFPageObj_GetType(object);
    const m = objectMatrix(document.memory, object);
    const fill = fillOrBlack(document.memory, object);
    const mode = type === TEXT ? engine.FPDFTextObj_GetTextRenderMode(object) : -1;
    const flags = document.memory.scratch('test-flags', 8);
    engine.FPDFPageObj_GetIsActive(object, flags);
    const active = document.memory.i32(flags, 0);
    const drawn = type === PATH && engine.FPDFPath_GetDrawMode(object, flags, flags + 4);
    const drawMode = drawn ? `${document.memory.i32(flags, 0)}/${document.memory.i32(flags, 1)}` : '';
    const own = `${depth}${object}:${type}:${round([m.a, m.b, m.c, m.d, m.e, m.f])}:${fill.r},${fill.g},${fill.b}:${mode}:${active}:${drawMode}`;
    if (type !== FORM) return [own];
    const inner = Array.from({ length: engine.FPDFFormObj_CountObjects(object) }, (_, i) =>
      describe(engine.FPDFFormObj_GetObject(object, i), `${depth}  `),
    );
    return [own, ...inner.flat()];
  };
  return Array.from({ length: engine.FPDFPage_CountObjects(page.handle) }, (_, i) =>
    describe(engine.FPDFPage_GetObject(page.handle, i), ''),
  ).flat();
}

const modelState = (page: PageModel) =>
  JSON.stringify({
    runs: page.runs.map((run) => [
      run.id,
      run.text,
      run.fontId,
      run.renderMode,
      round(Object.values(run.bounds)),
    ]),
    images: page.images.map((image) => [image.id, image.pdfiumObjPtr, round(Object.values(image.bounds))]),
    shapes: page.shapes.map((shape) => [shape.id, round(Object.values(shape.bounds))]),
    rules: page.rules.map((rule) => round([rule.x, rule.y, rule.width, rule.height])),
    fills: page.fills.map((fill) => round([fill.x, fill.y, fill.width, fill.height])),
  });

interface SavedObject {
  type: number;
  box: string;
  inForm: boolean;
  mode: number;
  font: string;
}

/** The saved page's objects as the engine reads them from the file. */
function savedObjects(bytes: Uint8Array): SavedObject[] {
  const document = EditorDocument.open(engine, bytes);
  try {
    const page = document.page(0);
    const found: SavedObject[] = [];
    const visit = (object: number, inForm: boolean) => {
      const type = engine.FPDFPageObj_GetType(object);
      if (type === FORM) {
        for (let i = 0; i < engine.FPDFFormObj_CountObjects(object); i += 1)
          visit(engine.FPDFFormObj_GetObject(object, i), true);
        return;
      }
      const box = objectBox(document.memory, object);
      const fontHandle = type === TEXT ? engine.FPDFTextObj_GetFont(object) : 0;
      found.push({
        type,
        inForm,
        box: box ? round(box) : '',
        mode: type === TEXT ? engine.FPDFTextObj_GetTextRenderMode(object) : -1,
        font: fontHandle
          ? document.memory.utf8((buffer, size) => engine.FPDFFont_GetBaseFontName(fontHandle, buffer, size))
          : '',
      });
    };
    for (let i = 0; i < engine.FPDFPage_CountObjects(page.handle); i += 1)
      visit(engine.FPDFPage_GetObject(page.handle, i), false);
    return found;
  } finally {
    document.dispose();
  }
}

const images = (objects: SavedObject[]) =>
  objects.filter((object) => object.type === IMAGE && !object.inForm);
const paths = (objects: SavedObject[], inForm: boolean) =>
  objects.filter((object) => object.type === PATH && object.inForm === inForm);

const PIXELS = {
  rgba: new Uint8Array([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128]),
  width: 2,
  height: 2,
};
const JPEG = tinyJpeg(3);

type Setup = ReturnType<typeof open>;
type Check = (saved: SavedObject[], before: SavedObject[], bytes: Uint8Array) => void;

// Each case: the command, and what the saved file must show of it.
const CASES: Array<[string, (setup: Setup) => Command, Check]> = [
  [
    'delete-image',
    ({ context }) => makeCommand('delete-image', context, { pageIndex: 0, imageId: 'p0-i0' }),
    (saved) => expect(images(saved)).toHaveLength(0),
  ],
  [
    'delete-shape on the page',
    ({ context }) => makeCommand('delete-shape', context, { pageIndex: 0, shapeId: 'p0-s1' }),
    (saved, before) => expect(paths(saved, false)).toHaveLength(paths(before, false).length - 1),
  ],
  [
    'delete-shape inside a form object',
    ({ context }) => makeCommand('delete-shape', context, { pageIndex: 0, shapeId: 'p0-s4-0' }),
    (saved, before) => {
      expect(paths(saved, true)).toHaveLength(paths(before, true).length - 1);
      expect(paths(saved, false)).toHaveLength(paths(before, false).length);
    },
  ],
  [
    'move-shape',
    ({ context }) => makeCommand('move-shape', context, { pageIndex: 0, shapeId: 'p0-s1', dx: 10, dy: -5 }),
    (saved) => expect(paths(saved, false).map((path) => path.box)).toContain(round([310, 595, 410, 645])),
  ],
  [
    'insert-image from pixels',
    ({ context }) =>
      makeCommand('insert-image', context, {
        pageIndex: 0,
        pixels: PIXELS,
        box: { x: 400, y: 100, width: 50, height: 50 },
      }),
    (saved) => expect(images(saved).map((image) => image.box)).toContain(round([400, 100, 450, 150])),
  ],
  [
    'insert-image from JPEG bytes',
    ({ context }) =>
      makeCommand('insert-image', context, {
        pageIndex: 0,
        pixels: null,
        jpegBytes: JPEG,
        box: { x: 400, y: 100, width: 60, height: 20 },
      }),
    (saved, _, bytes) => {
      expect(images(saved)).toHaveLength(2);
      expect(Buffer.from(bytes).indexOf(Buffer.from(JPEG))).toBeGreaterThan(0);
    },
  ],
  [
    'replace-image',
    ({ context }) =>
      makeCommand('replace-image', context, { pageIndex: 0, imageId: 'p0-i0', pixels: PIXELS }),
    (saved, before) =>
      expect(images(saved).map((image) => image.box)).toEqual(images(before).map((image) => image.box)),
  ],
  [
    'set-image-transform',
    ({ context }) =>
      makeCommand('set-image-transform', context, {
        pageIndex: 0,
        imageId: 'p0-i0',
        nextBounds: { x: 100, y: 500, width: 80, height: 40 },
      }),
    (saved) => expect(images(saved).map((image) => image.box)).toEqual([round([100, 500, 180, 540])]),
  ],
  [
    'transform-image',
    ({ context }) =>
      makeCommand('transform-image', context, { pageIndex: 0, imageId: 'p0-i0', mode: 'rotate-cw' }),
    // 160 × 80 at (72, 600) turned about its centre (152, 640).
    (saved) => expect(images(saved).map((image) => image.box)).toEqual([round([112, 560, 192, 720])]),
  ],
  [
    'change-z-order',
    ({ context, hello }) =>
      makeCommand('change-z-order', context, { pageIndex: 0, target: { runId: hello.id }, mode: 'to-back' }),
    (saved) => expect(saved[0]?.type).toBe(TEXT),
  ],
  [
    'set-text-outline',
    ({ context, hello }) =>
      makeCommand('set-text-outline', context, {
        pageIndex: 0,
        runId: hello.id,
        nextStroke: { r: 0, g: 0, b: 255, a: 255 },
        nextWidth: 1,
      }),
    (saved) => expect(saved.find((object) => object.type === TEXT)?.mode).toBe(2),
  ],
  [
    'set-font-family',
    ({ context, hello }) =>
      makeCommand('set-font-family', context, { pageIndex: 0, runId: hello.id, nextFamily: 'Times-Roman' }),
    (saved) => expect(saved.find((object) => object.type === TEXT)?.font).toMatch(/Times/),
  ],
];

describe('image, shape, stacking and style commands', () => {
  it.each(CASES)('%s: revert restores the objects, matrices and colours, and the model', (_, make) => {
    const setup = open();
    const { document, page } = setup;
    const before = pageState(document, page);
    const model = modelState(page);
    const command = make(setup);
    command.apply(document);
    expect(pageState(document, page)).not.toEqual(before);
    command.revert(document);
    expect(pageState(document, page)).toEqual(before);
    expect(modelState(page)).toBe(model);
    document.dispose();
  });

  it.each(CASES)(
    '%s: the saved file is sound, keeps its text and shows the change',
    async (_, make, check) => {
      const setup = open();
      const before = savedObjects(fixture);
      make(setup).apply(setup.document);
      const saved = exportDocument(setup.document, 'fixture.pdf').bytes;
      const qpdf = await qpdfCheck(saved);
      if (qpdf) expect(qpdf.output).toMatch(/No syntax or stream encoding errors/);
      expect(pageTexts(engine, saved)?.[0]).toContain('Hello world');
      check(savedObjects(saved), before, saved);
      setup.document.dispose();
    },
  );

  it('an inserted image reverted and applied again is the same object, back on the page', () => {
    const { document, page, context } = open();
    const command = makeCommand('insert-image', context, {
      pageIndex: 0,
      pixels: PIXELS,
      box: { x: 10, y: 10, width: 20, height: 20 },
    });
    command.apply(document);
    const first = page.images.at(-1)?.pdfiumObjPtr;
    command.revert(document);
    command.apply(document);
    expect(page.images.at(-1)?.pdfiumObjPtr).toBe(first);
    expect(images(savedObjects(exportDocument(document).bytes))).toHaveLength(2);
    document.dispose();
  });

  it('undoing a removal from a form after a save puts the shape back on the page, where it was drawn', () => {
    const { document, context } = open();
    const command = makeCommand('delete-shape', context, { pageIndex: 0, shapeId: 'p0-s4-0' });
    command.apply(document);
    exportDocument(document);
    command.revert(document);
    const saved = savedObjects(exportDocument(document).bytes);
    // The form draws its box at (100, 10) from (72, 300).
    expect(paths(saved, false).map((path) => path.box)).toContain(round([172, 310, 232, 340]));
    expect(paths(saved, true)).toHaveLength(0);
    // Deleted again, it leaves the page: the model knows it is no longer in the form.
    command.apply(document);
    expect(paths(savedObjects(exportDocument(document).bytes), false)).toHaveLength(
      paths(saved, false).length - 1,
    );
    document.dispose();
  });
});
