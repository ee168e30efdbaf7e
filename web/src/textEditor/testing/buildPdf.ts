import { degrees, PDFDocument, rgb, StandardFonts } from 'pdf-lib';

/** Small PDFs made in the test itself, so each case shows exactly what it tests. */

export interface TextItem {
  text: string;
  x: number;
  y: number;
  size?: number;
  font?: 'Helvetica' | 'Times';
  colour?: [number, number, number];
}

export interface PageSpec {
  size?: [number, number];
  rotate?: number;
  cropBox?: [number, number, number, number];
  texts?: TextItem[];
  rect?: { x: number; y: number; width: number; height: number; colour: [number, number, number] };
  /** Text drawn inside a form XObject placed at an offset. */
  formTexts?: { texts: TextItem[]; x: number; y: number };
}

export async function buildPdf(
  pages: PageSpec[],
  options: { title?: string; author?: string; objectStreams?: boolean } = {},
): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  if (options.title) doc.setTitle(options.title);
  if (options.author) doc.setAuthor(options.author);
  const helvetica = await doc.embedFont(StandardFonts.Helvetica);
  const times = await doc.embedFont(StandardFonts.TimesRoman);
  const draw = (page: ReturnType<typeof doc.addPage>, item: TextItem) =>
    page.drawText(item.text, {
      x: item.x,
      y: item.y,
      size: item.size ?? 12,
      font: item.font === 'Times' ? times : helvetica,
      color: rgb(...(item.colour ?? [0, 0, 0])),
    });
  for (const spec of pages) {
    const page = doc.addPage(spec.size ?? [612, 792]);
    if (spec.rotate) page.setRotation(degrees(spec.rotate));
    if (spec.cropBox) page.setCropBox(...spec.cropBox);
    if (spec.rect) page.drawRectangle({ ...spec.rect, color: rgb(...spec.rect.colour) });
    for (const item of spec.texts ?? []) draw(page, item);
    if (spec.formTexts) {
      const source = await PDFDocument.create();
      const inner = source.addPage([300, 200]);
      const font = await source.embedFont(StandardFonts.Helvetica);
      for (const item of spec.formTexts.texts)
        inner.drawText(item.text, { x: item.x, y: item.y, size: item.size ?? 12, font });
      const [embedded] = await doc.embedPdf(source);
      if (embedded) page.drawPage(embedded, { x: spec.formTexts.x, y: spec.formTexts.y });
    }
  }
  return doc.save({ useObjectStreams: options.objectStreams ?? false });
}

/** Width of a text in Helvetica, as pdf-lib lays it out. */
export async function helveticaWidth(text: string, size: number): Promise<number> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  return font.widthOfTextAtSize(text, size);
}
