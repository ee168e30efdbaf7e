import type { Page, Request } from 'playwright-core';
import { PDFDict, PDFDocument, PDFHexString, PDFName, PDFRef, PDFString } from 'pdf-lib';

import { base64 } from '../viewerFixtures';
import { openPage } from './browser';
import { FIRST_PAGE_MS, type BrowserAndServer } from './viewerRig';
import { storedLeaf } from './viewerEdits';

/**
 * Opens the app with one handed-over PDF; any request leaving the page's origin fails the
 * test, as does any request `refused` names.
 */
export async function openHandedOverPdf(
  { session, server }: BrowserAndServer,
  name: string,
  bytes: Uint8Array,
  watch: (url: string) => void = () => undefined,
  refused: (request: Request) => boolean = () => false,
): Promise<{ page: Page; outside: string[] }> {
  const page = await openPage(session, {
    bridge: {
      files: { [`/tmp/${name}`]: base64(bytes) },
      openedFiles: [`/tmp/${name}`],
      responses: {
        start_backend: { value: 'Backend started' },
        get_backend_port: { value: server.port },
        'plugin:shell|open': { value: null },
      },
    },
    context: { viewport: { width: 1280, height: 800 } },
  });
  const outside: string[] = [];
  const origins = [new URL(session.baseUrl).origin, `http://127.0.0.1:${server.port}`];
  await page.route('**/*', (route) => {
    const url = route.request().url();
    watch(url);
    if (refused(route.request())) return route.abort();
    if (
      origins.some((origin) => url.startsWith(origin)) ||
      url.startsWith('blob:') ||
      url.startsWith('data:')
    )
      return route.continue();
    outside.push(url);
    return route.abort();
  });
  await page.goto(session.baseUrl);
  await page
    .locator('.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]')
    .waitFor({ timeout: FIRST_PAGE_MS });
  return { page, outside };
}

export const pageField = (page: Page) => page.getByRole('textbox', { name: 'Page number' });
export const zoomText = (page: Page) => page.getByTestId('viewer-zoom-percent').textContent();

/** Whether the page's canvas holds dark pixels (text) rather than a blank sheet. */
export const canvasHasInk = (page: Page, index: number) =>
  page.evaluate((pageIndex) => {
    const canvas = document.querySelector<HTMLCanvasElement>(
      `.vq-page[data-page-index="${pageIndex}"] canvas`,
    );
    if (!canvas) return false;
    const data = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
    for (let offset = 0; offset < data.length; offset += 4) if (data[offset]! < 100) return true;
    return false;
  }, index);

/** Page 1's annotations of the stored leaf of version `version`, as pdf-lib reads them. */
export async function storedAnnotations(page: Page, version: number) {
  const leaf = await storedLeaf(page, version);
  if (!leaf) return null;
  const document = await PDFDocument.load(leaf);
  return (document.getPage(0).node.Annots()?.asArray() ?? []).map((ref) => {
    const dict = document.context.lookup(ref) as PDFDict;
    const text = (key: string) => {
      const value = dict.lookup(PDFName.of(key));
      return value instanceof PDFString || value instanceof PDFHexString ? value.decodeText() : null;
    };
    const irt = dict.get(PDFName.of('IRT'));
    return {
      ref: ref instanceof PDFRef ? ref.toString() : '',
      subtype: dict.lookup(PDFName.of('Subtype'))?.toString(),
      name: text('NM'),
      contents: text('Contents'),
      inReplyTo: irt instanceof PDFRef ? irt.toString() : null,
    };
  });
}
