// @vitest-environment node
import { PDFDocument, PDFName } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';

import { Subtype } from '../annotation/toolStyles';
import { readExistingAnnotations } from './readExisting';

// The real engine, loaded from the package as Node can; the document opened per read.
vi.mock('../../engines', async () => {
  const { loadTestEngine } = await import('../../textEditor/engine/testEngine');
  const { openPdfiumDocument, closePdfiumDocument } = await import('../../engines/pdfium/pdfiumDocuments');
  return {
    withPdfiumBlob: async (file: Blob, work: (document: unknown, engine: unknown) => unknown) => {
      const engine = await loadTestEngine();
      const document = openPdfiumDocument(engine, await file.arrayBuffer());
      try {
        return work(document, engine);
      } finally {
        closePdfiumDocument(document);
      }
    },
  };
});

vi.setConfig({ testTimeout: 60_000 });

/** One page holding these annotation dictionaries, named by their NM. */
async function annotatedPdf(annotations: Array<Record<string, unknown>>): Promise<Uint8Array> {
  const pdf = await PDFDocument.create();
  const page = pdf.addPage([612, 792]);
  page.node.set(
    PDFName.of('Annots'),
    pdf.context.obj(annotations.map((annotation) => pdf.context.obj({ Type: 'Annot', F: 4, ...annotation }))),
  );
  return pdf.save({ useObjectStreams: false });
}

describe('the drawing of the file\u2019s own annotations', () => {
  it('is read for the kinds that have one, so a copy can redraw it', async () => {
    const bytes = await annotatedPdf([
      {
        Subtype: 'Ink',
        NM: 'ink',
        Rect: [100, 400, 200, 500],
        InkList: [
          [110, 410, 150, 470],
          [120, 480, 190, 490],
        ],
      },
      {
        Subtype: 'Highlight',
        NM: 'hl',
        Rect: [300, 300, 400, 340],
        QuadPoints: [300, 320, 400, 320, 300, 300, 400, 300, 300, 340, 380, 340, 300, 322, 380, 322],
      },
      { Subtype: 'Polygon', NM: 'poly', Rect: [50, 50, 150, 150], Vertices: [50, 50, 150, 50, 100, 150] },
      { Subtype: 'PolyLine', NM: 'wire', Rect: [50, 200, 150, 260], Vertices: [50, 200, 150, 260] },
      { Subtype: 'Line', NM: 'line', Rect: [200, 100, 300, 200], L: [200, 100, 300, 200] },
      { Subtype: 'Square', NM: 'box', Rect: [400, 600, 500, 700] },
    ]);
    const read = await readExistingAnnotations(new Blob([bytes as Uint8Array<ArrayBuffer>]));
    const drawing = Object.fromEntries(
      read.map(({ id, subtype, quads, strokes, vertices, line }) => [
        id,
        { subtype, quads, strokes, vertices, line },
      ]),
    );
    expect(drawing).toEqual({
      ink: {
        subtype: Subtype.Ink,
        strokes: [
          [
            [110, 410],
            [150, 470],
          ],
          [
            [120, 480],
            [190, 490],
          ],
        ],
      },
      hl: {
        subtype: Subtype.Highlight,
        quads: [
          [300, 300, 400, 320],
          [300, 322, 380, 340],
        ],
      },
      poly: {
        subtype: Subtype.Polygon,
        vertices: [
          [50, 50],
          [150, 50],
          [100, 150],
        ],
      },
      wire: {
        subtype: Subtype.PolyLine,
        vertices: [
          [50, 200],
          [150, 260],
        ],
      },
      line: { subtype: Subtype.Line, line: [200, 100, 300, 200] },
      box: { subtype: Subtype.Square },
    });
  });
});
