// Printing: every page drawn as a picture into a hidden frame whose own print() opens
// the platform's print dialog (GTK's in the desktop shell), so the dialog prints the
// pages and not the application around them.
import type { ViewerDocument } from '../document/ViewerDocument';

/** Print resolution: 150 dpi keeps text sharp without holding huge pictures. */
export const PRINT_SCALE = 150 / 72;

/** The frame's document: one picture per page, each on its own sheet, at the page's size. */
interface PrintedPage {
  url: string;
  /** Page size in points. */
  width: number;
  height: number;
}

export function printMarkup(pages: readonly PrintedPage[]): string {
  const sheets = pages
    .map(
      ({ url, width, height }) =>
        `<div class="sheet" style="width:${width}pt;height:${height}pt"><img src="${encodeURI(url)}" alt=""></div>`,
    )
    .join('');
  return (
    '<!doctype html><html><head><meta charset="utf-8"><style>' +
    '@page{margin:0}html,body{margin:0;padding:0}' +
    '.sheet{break-after:page;overflow:hidden}.sheet:last-child{break-after:auto}' +
    '.sheet img{width:100%;height:100%;display:block}' +
    `</style></head><body>${sheets}</body></html>`
  );
}

async function drawPage(document: ViewerDocument, pageIndex: number): Promise<PrintedPage> {
  const page = await document.knownPage(pageIndex);
  const size = document.sizes[pageIndex]!;
  const blob = await document.engine
    .renderPage(document.engineDocument, page, {
      scaleFactor: PRINT_SCALE,
      withAnnotations: true,
      imageType: 'image/png',
    })
    .toPromise();
  return { url: URL.createObjectURL(blob), width: size.width, height: size.height };
}

/**
 * Draws the pages, opens the print dialog from the frame and removes the frame and its
 * pictures once printing is over (or the frame could not load).
 */
export async function printDocument(document: ViewerDocument): Promise<void> {
  const pages: PrintedPage[] = [];
  try {
    for (let index = 0; index < document.pageCount; index++) pages.push(await drawPage(document, index));
  } catch (error) {
    pages.forEach((page) => URL.revokeObjectURL(page.url));
    throw error;
  }
  const frame = window.document.createElement('iframe');
  frame.className = 'vq-print-frame';
  frame.setAttribute('aria-hidden', 'true');
  frame.style.cssText = 'position:fixed;width:0;height:0;border:0;visibility:hidden';
  let cleaned = false;
  const cleanUp = () => {
    if (cleaned) return;
    cleaned = true;
    frame.remove();
    pages.forEach((page) => URL.revokeObjectURL(page.url));
  };
  await new Promise<void>((resolve) => {
    frame.addEventListener('load', () => resolve(), { once: true });
    frame.srcdoc = printMarkup(pages);
    window.document.body.appendChild(frame);
  });
  const view = frame.contentWindow;
  if (!view) {
    cleanUp();
    throw new Error('The print frame could not open');
  }
  await Promise.all([...view.document.images].map((image) => image.decode().catch(() => undefined)));
  view.addEventListener('afterprint', cleanUp, { once: true });
  view.focus();
  try {
    // print() returns once the dialog is done with the frame. WebKitGTK at times returns
    // without "afterprint": the frame then kept its pictures and the keyboard focus, and
    // the viewer's keys did nothing until the next click.
    view.print();
  } finally {
    cleanUp();
    window.focus();
  }
}
