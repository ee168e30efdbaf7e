import type { Page } from 'playwright-core';

import { openPage, type Session } from './browser';

const base64 = (bytes: Uint8Array) => Buffer.from(bytes).toString('base64');

export interface EditorPageOptions {
  serverPort: number;
  viewport?: { width: number; height: number };
  /** Runs in the page before any of its scripts (stubs of browser features). */
  initScript?: string;
}

/** The app at the editor's address with PDFs handed over by the shell, in order. */
export async function editorPageWith(
  session: Session,
  files: Record<string, Uint8Array>,
  options: EditorPageOptions,
): Promise<Page> {
  const page = await openPage(session, {
    bridge: {
      responses: {
        start_backend: { value: 'Backend started' },
        get_backend_port: { value: options.serverPort },
      },
      files: Object.fromEntries(Object.entries(files).map(([path, bytes]) => [path, base64(bytes)])),
    },
    // The "helvetica" strategy keeps the server out of typing.
    storage: { 'pdfTextEditor.charcodeStrategy': 'helvetica' },
    context: { viewport: options.viewport ?? { width: 1400, height: 900 } },
  });
  if (options.initScript) await page.context().addInitScript({ content: options.initScript });
  // Waits are for conditions; on a loaded machine they may take long.
  page.setDefaultTimeout(90_000);
  await page.goto(`${session.baseUrl}/pdf-text-editor`);
  await page.waitForFunction(() => (window.__fakeBridge?.listenerCount('files-changed') ?? 0) > 0);
  await page.evaluate((paths) => {
    window.__fakeBridge!.queueOpenedFiles(paths);
    window.__fakeBridge!.emit('files-changed');
  }, Object.keys(files));
  await page.getByTestId('text-editor-workbench').waitFor();
  return page;
}

/** The texts of every run the editor shows, page by page. */
export const runTexts = (page: Page) =>
  page.evaluate(() => {
    const store = (
      globalThis as { __pdfTextEditorStore?: { getState(): { pages: { runs: { text: string }[] }[] } } }
    ).__pdfTextEditorStore;
    return store?.getState().pages.flatMap((p) => p.runs.map((r) => r.text)) ?? [];
  });
