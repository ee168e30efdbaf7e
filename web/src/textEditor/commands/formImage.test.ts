// @vitest-environment node
import {
  PDFDocument,
  PDFName,
  popGraphicsState,
  pushGraphicsState,
  concatTransformationMatrix,
  drawObject,
} from 'pdf-lib';
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { objectBox, objectMatrix } from '../model/engineReads';
import { compose, IDENTITY, mapRect, type Matrix } from '../model/geometry';
import { exportDocument } from '../save/exportDocument';
import { qpdfCheck } from '../testing/qpdf';
import type { Command } from './command';
import { makeCommand } from './commandTable';
import { tinyJpeg } from './objectsPdf';
import { openForEdit } from './openForEdit';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const IMAGE = 3;
const FORM = 5;

let engine: PdfiumEngine;
let fixture: Uint8Array;

/** A page whose only object is a form XObject drawing a 24 px wide JPEG at (82, 310), 40 pt square. */
async function imageInForm(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const page = doc.addPage([612, 792]);
  const image = await doc.embedJpg(tinyJpeg(3));
  const form = doc.context.stream('q 40 0 0 40 10 10 cm /Im0 Do Q', {
    Type: 'XObject',
    Subtype: 'Form',
    BBox: [0, 0, 300, 200],
    Resources: { XObject: { Im0: image.ref } },
  });
  page.node.setXObject(PDFName.of('Fm0'), doc.context.register(form));
  page.pushOperators(
    pushGraphicsState(),
    concatTransformationMatrix(1, 0, 0, 1, 72, 300),
    drawObject('Fm0'),
    popGraphicsState(),
  );
  return doc.save({ useObjectStreams: false });
}

beforeAll(async () => {
  engine = await loadTestEngine();
  fixture = await imageInForm();
});

/** The pictures a saved file draws on its first page, inside forms too: where, and how many pixels wide. */
function savedImages(bytes: Uint8Array): string[] {
  const document = EditorDocument.open(engine, bytes);
  try {
    const found: string[] = [];
    const visit = (object: number, outer: Matrix) => {
      const type = engine.FPDFPageObj_GetType(object);
      if (type === FORM) {
        const inner = compose(objectMatrix(document.memory, object), outer);
        for (let i = 0; i < engine.FPDFFormObj_CountObjects(object); i += 1)
          visit(engine.FPDFFormObj_GetObject(object, i), inner);
      } else if (type === IMAGE) {
        const size = document.memory.scratch('pixel-size', 8);
        engine.FPDFImageObj_GetImagePixelSize(object, size, size + 4);
        const [left = 0, bottom = 0, right = 0, top = 0] = objectBox(document.memory, object) ?? [];
        const { x, y, width, height } = mapRect(outer, left, bottom, right, top);
        const box = [x, y, x + width, y + height].map((v) => Math.round(v)).join(',');
        found.push(`${document.memory.u32(size)}px@${box}`);
      }
    };
    const page = document.page(0);
    for (let i = 0; i < engine.FPDFPage_CountObjects(page.handle); i += 1)
      visit(engine.FPDFPage_GetObject(page.handle, i), IDENTITY);
    return found.sort();
  } finally {
    document.dispose();
  }
}

const PIXELS = { rgba: new Uint8Array(4 * 4).fill(200), width: 2, height: 2 };
const OLD = '24px@82,310,122,350';

describe('pictures inside a form object', () => {
  it.each<
    [string, (context: ReturnType<typeof openForEdit>['context'], imageId: string) => Command, string[]]
  >([
    [
      'replace-image',
      (context, imageId) => makeCommand('replace-image', context, { pageIndex: 0, imageId, pixels: PIXELS }),
      ['2px@82,310,122,350'],
    ],
    [
      'delete-image',
      (context, imageId) => makeCommand('delete-image', context, { pageIndex: 0, imageId }),
      [],
    ],
  ])('%s reaches the saved file, and its revert brings the old picture back', async (_, make, after) => {
    expect(savedImages(fixture)).toEqual([OLD]);
    const { document, page, context } = openForEdit(engine, fixture);
    const image = page.images[0];
    expect(image?.id).toBe('p0-i0-0');
    const command = make(context, image!.id);
    command.apply(document);
    const saved = exportDocument(document, 'form.pdf').bytes;
    expect(savedImages(saved)).toEqual(after);
    const check = await qpdfCheck(saved);
    if (check) expect(check.output).toMatch(/No syntax or stream encoding errors/);
    command.revert(document);
    expect(savedImages(exportDocument(document, 'form.pdf').bytes)).toEqual([OLD]);
    // Done again after all that, the change reaches the file once more.
    command.apply(document);
    expect(savedImages(exportDocument(document, 'form.pdf').bytes)).toEqual(after);
    document.dispose();
  });

  it('an undo before any save leaves the picture in its form and the file as it was', () => {
    const { document, page, context } = openForEdit(engine, fixture);
    const command = makeCommand('delete-image', context, { pageIndex: 0, imageId: 'p0-i0-0' });
    command.apply(document);
    command.revert(document);
    expect(page.images.map((image) => image.containerPtr !== 0)).toEqual([true]);
    expect(savedImages(exportDocument(document, 'form.pdf').bytes)).toEqual([OLD]);
    document.dispose();
  });
});
