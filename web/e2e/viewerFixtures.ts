// Small PDFs made in the test run, so every check shows the case it needs.
import { PDFDocument, StandardFonts, rgb } from 'pdf-lib';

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
