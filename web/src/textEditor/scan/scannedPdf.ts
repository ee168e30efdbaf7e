import { PDFDocument, PDFName, rgb, StandardFonts } from 'pdf-lib';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { EditorDocument } from '../model/editorDocument';
import { renderRegion } from './region';

/**
 * Scanned pages made in a test from print in a known face, so a test knows which face
 * and weight the scan's pixels should be matched with: the print is drawn, rendered
 * to grey paper at a scanner's resolution and laid under an invisible recognised
 * layer, one word per text object stretched to its printed width, as OCR leaves it.
 */

export interface PrintedWord {
  text: string;
  size: number;
  /** Extra space before the word, in points. */
  gap?: number;
}

export interface ScannedLineSpec {
  font: StandardFonts;
  words: PrintedWord[];
}

const PAGE = { width: 480, height: 160 };
const DPI = 150;
const PAPER = 238;
const LEFT = 30;

interface Placed {
  text: string;
  x: number;
  baseline: number;
  width: number;
  size: number;
}

async function print(lines: readonly ScannedLineSpec[]) {
  const doc = await PDFDocument.create({ updateMetadata: false });
  const page = doc.addPage([PAGE.width, PAGE.height]);
  const placed: Placed[] = [];
  let baseline = PAGE.height - 44;
  for (const line of lines) {
    const font = await doc.embedFont(line.font);
    let x = LEFT;
    for (const word of line.words) {
      x += word.gap ?? 0;
      const width = font.widthOfTextAtSize(word.text, word.size);
      page.drawText(word.text, { x, y: baseline, size: word.size, font, color: rgb(0.1, 0.1, 0.12) });
      placed.push({ text: word.text, x, baseline, width, size: word.size });
      x += width + font.widthOfTextAtSize(' ', word.size);
    }
    baseline -= 1.5 * Math.max(...line.words.map((word) => word.size));
  }
  return { bytes: await doc.save(), placed };
}

/** The printed page as a scanner at 150 dpi sees it: grey levels, paper a little darker than white. */
function scanGrey(engine: PdfiumEngine, bytes: Uint8Array) {
  const document = EditorDocument.open(engine, bytes);
  try {
    const region = renderRegion(
      document,
      document.page(0),
      { x: 0, y: 0, width: PAGE.width, height: PAGE.height },
      DPI / 72,
    );
    if (!region) throw new Error('the printed page did not render');
    const grey = new Uint8Array(region.width * region.height);
    for (let i = 0; i < grey.length; i += 1) {
      const at = i * 4;
      const level =
        0.299 * region.pixels[at]! + 0.587 * region.pixels[at + 1]! + 0.114 * region.pixels[at + 2]!;
      grey[i] = Math.round((level / 255) * PAPER);
    }
    return { grey, width: region.width, height: region.height };
  } finally {
    document.dispose();
  }
}

/** A one-page scan of the given lines with its recognised layer in Helvetica, as bytes. */
export async function scannedPdf(
  engine: PdfiumEngine,
  lines: readonly ScannedLineSpec[],
): Promise<Uint8Array> {
  const printed = await print(lines);
  const scan = scanGrey(engine, printed.bytes);
  const doc = await PDFDocument.create({ updateMetadata: false });
  const page = doc.addPage([PAGE.width, PAGE.height]);
  const image = doc.context.register(
    doc.context.flateStream(scan.grey, {
      Type: 'XObject',
      Subtype: 'Image',
      Width: scan.width,
      Height: scan.height,
      ColorSpace: 'DeviceGray',
      BitsPerComponent: 8,
    }),
  );
  const layer = await doc.embedFont(StandardFonts.Helvetica);
  const imageName = page.node.newXObject('Scan', image).asString();
  const fontName = page.node.newFontDictionary('Ocr', layer.ref).asString();
  const operators = [`q ${PAGE.width} 0 0 ${PAGE.height} 0 0 cm ${imageName} Do Q`];
  for (const word of printed.placed) {
    // OCR sizes its words a point under the print and stretches them over the measured box.
    const size = word.size - 1;
    const scale = (100 * word.width) / layer.widthOfTextAtSize(word.text, size);
    const hex = Buffer.from(word.text, 'latin1').toString('hex');
    operators.push(
      `BT ${fontName} ${size} Tf 3 Tr ${scale.toFixed(2)} Tz 1 0 0 1 ${word.x.toFixed(2)} ${word.baseline.toFixed(2)} Tm <${hex}> Tj ET`,
    );
  }
  page.node.set(PDFName.of('Contents'), doc.context.register(doc.context.flateStream(operators.join('\n'))));
  return doc.save({ useObjectStreams: false });
}
