import { useEffect, useState } from 'react';

import { pdfDocumentManager } from '../../engines/pdfjs';
import { readBlobBytes } from '../../lib/readBlob';

export interface PageImage {
  /** The page drawn into a canvas, as a data URL. */
  url: string;
  pixels: ImageData;
  /** Page size in points at scale 1. */
  pageWidth: number;
  pageHeight: number;
}

/** Draws one page (1-based) of a PDF at the given scale; null when it cannot be read. */
export async function renderPageImage(
  file: File,
  pageNumber: number,
  scale: number,
): Promise<PageImage | null> {
  const bytes = new Uint8Array(await readBlobBytes(file));
  const document = await pdfDocumentManager.createDocument(bytes, {
    disableAutoFetch: true,
    disableStream: true,
  });
  try {
    const page = await document.getPage(Math.min(Math.max(1, pageNumber), document.numPages));
    const base = page.getViewport({ scale: 1 });
    const viewport = page.getViewport({ scale });
    const canvas = window.document.createElement('canvas');
    canvas.width = Math.max(1, Math.floor(viewport.width));
    canvas.height = Math.max(1, Math.floor(viewport.height));
    const context = canvas.getContext('2d');
    if (!context) return null;
    await page.render({ canvas, canvasContext: context, viewport }).promise;
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height);
    return { url: canvas.toDataURL(), pixels, pageWidth: base.width, pageHeight: base.height };
  } finally {
    await pdfDocumentManager.destroyDocument(document);
  }
}

/** A page picture for previews; null while it is made or when the file cannot be read. */
export function usePageImage(file: File | null | undefined, pageNumber = 1, scale = 0.5): PageImage | null {
  const [image, setImage] = useState<PageImage | null>(null);
  useEffect(() => {
    let current = true;
    setImage(null);
    if (!file) return undefined;
    renderPageImage(file, pageNumber, scale)
      .then((made) => current && setImage(made))
      .catch((error: unknown) => {
        console.warn('[pagePreview] could not draw the page:', error);
      });
    return () => {
      current = false;
    };
  }, [file, pageNumber, scale]);
  return image;
}
