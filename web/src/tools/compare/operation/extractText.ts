// Both documents' words with positions, read with the page's PDF.js loader.
import type { TextItem, TextStyle } from 'pdfjs-dist/types/src/display/api';

import { pdfDocumentManager } from '../../../engines/pdfjs';
import { cachedMeasure, DocumentTextBuilder, type MeasureCharacter } from '../engine/extraction';
import type { ExtractedDocument } from '../engine/types';

function canvasMeasure(): MeasureCharacter {
  let context: OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D | null = null;
  try {
    context =
      typeof OffscreenCanvas !== 'undefined'
        ? new OffscreenCanvas(1, 1).getContext('2d')
        : document.createElement('canvas').getContext('2d');
  } catch {
    context = null;
  }
  return cachedMeasure((character, font) => {
    if (!context) return null;
    context.font = font;
    const width = context.measureText(character).width;
    return Number.isFinite(width) ? width : null;
  });
}

/** One measure shared by every run: widths of a font do not change. */
let sharedMeasure: MeasureCharacter | null = null;

export async function extractDocumentText(file: Blob, signal?: AbortSignal): Promise<ExtractedDocument> {
  sharedMeasure ??= canvasMeasure();
  const bytes = await file.arrayBuffer();
  const document = await pdfDocumentManager.createDocument(bytes, { signal });
  try {
    const builder = new DocumentTextBuilder(sharedMeasure);
    for (let pageNumber = 1; pageNumber <= document.numPages; pageNumber += 1) {
      if (signal?.aborted) throw new Error('CANCELLED');
      const page = await document.getPage(pageNumber);
      const viewport = page.getViewport({ scale: 1 });
      const content = await page.getTextContent();
      const items = content.items.filter((item): item is TextItem => 'str' in item);
      builder.addPage(pageNumber, {
        items,
        styles: content.styles as Record<string, TextStyle>,
        viewport: { width: viewport.width, height: viewport.height, transform: viewport.transform },
      });
      page.cleanup();
    }
    return builder.finish();
  } finally {
    await pdfDocumentManager.destroyDocument(document);
  }
}
