// Small PDFs made in the test run, so every check shows the case it needs.
import { PDFDocument, PDFName, PDFString, StandardFonts, rgb } from 'pdf-lib';

export interface TextPage {
  lines: string[];
  size?: [number, number];
}

export async function textPdf(pages: TextPage[]): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  for (const spec of pages) {
    const page = document.addPage(spec.size ?? [612, 792]);
    spec.lines.forEach((line, index) =>
      page.drawText(line, {
        x: 72,
        y: page.getHeight() - 100 - index * 30,
        size: 20,
        font,
        color: rgb(0, 0, 0),
      }),
    );
  }
  return document.save();
}

export const base64 = (bytes: Uint8Array) => Buffer.from(bytes).toString('base64');

/** One page with two URI links: a script URL at the top, a web URL below it. */
export async function linkPdf(): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const page = document.addPage([612, 792]);
  const link = (rect: number[], uri: string) =>
    document.context.register(
      document.context.obj({
        Type: 'Annot',
        Subtype: 'Link',
        Rect: rect,
        Border: [0, 0, 0],
        A: { Type: 'Action', S: 'URI', URI: PDFString.of(uri) },
      }),
    );
  page.node.set(
    PDFName.of('Annots'),
    document.context.obj([
      link([72, 650, 300, 700], 'javascript:alert(1)'),
      link([72, 500, 300, 550], 'https://example.org/docs'),
    ]),
  );
  return document.save();
}

/**
 * One page of text holding a sticky note by "Alice" (named "c-1"), a highlight carrying
 * a comment, and a FreeText typed on the page by another program.
 */
export async function commentedPdf(): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  const page = document.addPage([612, 792]);
  page.drawText('Quarterly totals', { x: 72, y: 700, size: 20, font, color: rgb(0, 0, 0) });
  const annotation = (entries: Record<string, unknown>) =>
    document.context.register(document.context.obj({ Type: 'Annot', F: 4, ...entries }));
  page.node.set(
    PDFName.of('Annots'),
    document.context.obj([
      annotation({
        Subtype: 'Text',
        Rect: [300, 690, 324, 714],
        Contents: PDFString.of('Please check the total'),
        T: PDFString.of('Alice'),
        NM: PDFString.of('c-1'),
      }),
      annotation({
        Subtype: 'Highlight',
        Rect: [72, 695, 240, 720],
        QuadPoints: [72, 720, 240, 720, 72, 695, 240, 695],
        C: [1, 0.8, 0.2],
        Contents: PDFString.of('Source?'),
        NM: PDFString.of('h-1'),
      }),
      annotation({
        Subtype: 'FreeText',
        Rect: [72, 500, 300, 530],
        Contents: PDFString.of('Typed answer'),
        DA: PDFString.of('/Helv 12 Tf 0 g'),
        NM: PDFString.of('f-1'),
      }),
    ]),
  );
  return document.save();
}

/** One page of text and a square named "sq-1" whose own appearance fills it blue. */
export async function squarePdf(rotation = 0): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  const page = document.addPage([612, 792]);
  if (rotation) page.node.set(PDFName.of('Rotate'), document.context.obj(rotation));
  page.drawText('Shapes page', { x: 72, y: 700, size: 20, font });
  const { context } = document;
  const blue = context.register(
    context.flateStream('0 0 1 rg 0 0 100 50 re f', {
      Type: 'XObject',
      Subtype: 'Form',
      BBox: [0, 0, 100, 50],
    }),
  );
  const square = context.register(
    context.obj({
      Type: 'Annot',
      Subtype: 'Square',
      Rect: [100, 500, 200, 550],
      C: [1, 0, 0],
      NM: PDFString.of('sq-1'),
      F: 4,
      AP: { N: blue },
    }),
  );
  page.node.set(PDFName.of('Annots'), context.obj([square]));
  return document.save();
}

/**
 * One page of Japanese set in a font the file names but does not embed (a CID font
 * reading UCS-2 codes): only a fallback font can draw its glyphs.
 */
export async function unembeddedJapanesePdf(): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const page = document.addPage([400, 200]);
  const context = document.context;
  const descendant = context.register(
    context.obj({
      Type: 'Font',
      Subtype: 'CIDFontType0',
      BaseFont: 'KozMinPro-Regular',
      CIDSystemInfo: { Registry: PDFString.of('Adobe'), Ordering: PDFString.of('Japan1'), Supplement: 4 },
      FontDescriptor: context.register(
        context.obj({
          Type: 'FontDescriptor',
          FontName: 'KozMinPro-Regular',
          Flags: 4,
          FontBBox: [0, -200, 1000, 900],
          ItalicAngle: 0,
          Ascent: 880,
          Descent: -120,
          CapHeight: 740,
          StemV: 80,
        }),
      ),
      DW: 1000,
    }),
  );
  const font = context.register(
    context.obj({
      Type: 'Font',
      Subtype: 'Type0',
      BaseFont: 'KozMinPro-Regular-UniJIS-UCS2-H',
      Encoding: 'UniJIS-UCS2-H',
      DescendantFonts: [descendant],
    }),
  );
  page.node.setFontDictionary(PDFName.of('FJ'), font);
  // あいうえお日本語
  const content = context.flateStream('BT /FJ 40 Tf 20 90 Td <3042304430463048304A65E5672C8A9E> Tj ET');
  page.node.set(PDFName.of('Contents'), context.register(content));
  return document.save();
}
