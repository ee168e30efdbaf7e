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
