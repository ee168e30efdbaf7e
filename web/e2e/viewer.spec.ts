import { readFileSync } from 'node:fs';

import type { Page, Request } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

import { bridgeCalls, openPage, startSession, type Session } from './support/browser';
import { startFakeProcessingServer } from './support/fakeProcessingServer';
import { viewerChecks } from './viewerChecks';
import { base64, commentedPdf, linkPdf, squarePdf, textPdf, unembeddedJapanesePdf } from './viewerFixtures';
import { storedFileRecords } from './support/storedFiles';
import { markWords, openTool, pdfText, storedLeaf } from './support/viewerEdits';
import fontkit from '@pdf-lib/fontkit';
import { PDFArray, PDFDocument, PDFDict, PDFHexString, PDFName, PDFRef, PDFString } from 'pdf-lib';

let session: Session;
let server: Awaited<ReturnType<typeof startFakeProcessingServer>>;
beforeAll(async () => {
  session = await startSession();
  server = await startFakeProcessingServer({});
});
afterAll(async () => {
  await server?.close();
  await session?.close();
});

/**
 * Opens the app with one handed-over PDF; any request leaving the page's origin fails the
 * test, as does any request `refused` names.
 */
async function openPdf(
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
  await page.locator('.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]').waitFor();
  return { page, outside };
}

const pageField = (page: Page) => page.getByRole('textbox', { name: 'Page number' });
const zoomText = (page: Page) => page.getByTestId('viewer-zoom-percent').textContent();

/** Whether the page's canvas holds dark pixels (text) rather than a blank sheet. */
const canvasHasInk = (page: Page, index: number) =>
  page.evaluate((pageIndex) => {
    const canvas = document.querySelector<HTMLCanvasElement>(
      `.vq-page[data-page-index="${pageIndex}"] canvas`,
    );
    if (!canvas) return false;
    const data = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
    for (let offset = 0; offset < data.length; offset += 4) if (data[offset]! < 100) return true;
    return false;
  }, index);

// Each check here opens files through the whole application (one of them 500 pages); alone
// they take up to half a minute, so the shared per-check limit is too tight beside other suites.
vi.setConfig({ testTimeout: 90_000 });

describe('viewer in Chromium', () => {
  it('renders page 1 at device resolution, navigates, zooms with Ctrl+wheel, turns, pairs pages and keeps them virtual', async () => {
    const pages = Array.from({ length: 40 }, (_, index) => ({ lines: [`Page ${index + 1}`] }));
    const { page, outside } = await openPdf('long.pdf', await textPdf(pages));
    expect(await canvasHasInk(page, 0)).toBe(true);
    expect(await page.getByTestId('viewer-page-count').textContent()).toBe('/ 40');
    // Only pages near the viewport exist as boxes.
    expect(await page.locator('.vq-page').count()).toBeLessThan(8);

    await pageField(page).fill('30');
    await pageField(page).press('Enter');
    await page.locator('.vq-page[data-page-index="29"] .vq-page-canvas-host[data-rendered]').waitFor();
    await expect.poll(() => pageField(page).inputValue(), { timeout: 15_000 }).toBe('30');
    expect(await page.locator('.vq-page[data-page-index="0"]').count()).toBe(0);

    for (const refused of ['0', '41', 'x']) {
      await pageField(page).fill(refused);
      await pageField(page).press('Enter');
      expect(await pageField(page).inputValue()).toBe('30');
    }

    const before = Number((await zoomText(page))!.replace('%', ''));
    const box = (await page.getByTestId('viewer-scroller').boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.keyboard.down('Control');
    for (let tick = 0; tick < 9; tick++) await page.mouse.wheel(0, -1);
    expect(Number((await zoomText(page))!.replace('%', ''))).toBe(before);
    await page.mouse.wheel(0, -1);
    await page.keyboard.up('Control');
    // The fitted zoom may settle by a point while the wheel is turned (a scroll bar
    // appearing changes the width it fits), so the step is checked to within one point.
    await expect
      .poll(
        async () =>
          Math.abs(
            Number((await zoomText(page))!.replace('%', '')) - Math.min(Math.round(before * 1.2), 300),
          ),
        { timeout: 15_000 },
      )
      .toBeLessThanOrEqual(1);
    // The web view itself did not zoom.
    expect(await page.evaluate(() => window.visualViewport?.scale ?? 1)).toBe(1);

    // A quarter turn lays every page on its side; dual page pairs 29 with 30.
    const box30 = page.locator('.vq-page[data-page-index="29"]');
    await page.getByRole('button', { name: 'Rotate right' }).first().click();
    await expect.poll(() => box30.getAttribute('data-page-rotation'), { timeout: 15_000 }).toBe('1');
    const turned = await box30.evaluate((element: HTMLElement) => [
      element.offsetWidth,
      element.offsetHeight,
    ]);
    expect(turned[0]).toBeGreaterThan(turned[1]!);
    await page.getByRole('button', { name: 'Dual page' }).click();
    // Every box shown shares its row with its partner: pages 1–2, 3–4… (0-based even, odd).
    const rows = () =>
      page.evaluate(() =>
        [...document.querySelectorAll<HTMLElement>('.vq-page')].map((element) => [
          Number(element.dataset.pageIndex),
          element.offsetTop,
        ]),
      );
    await expect
      .poll(
        async () => {
          const boxes = new Map((await rows()).map(([index, top]) => [index!, top!]));
          const pairs = [...boxes].filter(([index]) => index % 2 === 0 && boxes.has(index + 1));
          return pairs.length > 0 && pairs.every(([index, top]) => boxes.get(index + 1) === top);
        },
        { timeout: 15_000 },
      )
      .toBe(true);
    expect(outside).toEqual([]);
    await page.context().close();
  });

  it('draws text in a font the file does not embed with the fallback font served by the app', async () => {
    const fonts: string[] = [];
    const { page, outside } = await openPdf('japanese.pdf', await unembeddedJapanesePdf(), (url) => {
      if (url.includes('/fonts/')) fonts.push(new URL(url).pathname);
    });
    expect(fonts).toContain('/fonts/NotoSansJP-Regular.ttf');
    // Dark pixels along the line of text: glyph strokes, not a blank line.
    const inked = await page.evaluate(() => {
      const canvas = document.querySelector<HTMLCanvasElement>('.vq-page[data-page-index="0"] canvas')!;
      const data = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
      let dark = 0;
      for (let offset = 0; offset < data.length; offset += 4) if (data[offset]! < 100) dark += 1;
      return dark / (canvas.width * canvas.height);
    });
    expect(inked).toBeGreaterThan(0.01);
    expect(outside).toEqual([]);
    await page.close();
  });

  it('draws a zoomed-in page as a coarse picture with sharp tiles over the part in view', async () => {
    const { page, outside } = await openPdf('zoomed.pdf', await textPdf([{ lines: ['Tiled heading'] }]));
    for (let presses = 0; presses < 12 && Number((await zoomText(page))!.replace('%', '')) < 300; presses++)
      await page.getByRole('button', { name: 'Zoom in' }).click();
    expect(Number((await zoomText(page))!.replace('%', ''))).toBeGreaterThanOrEqual(300);
    const tile = page.locator('.vq-page[data-page-index="0"] .vq-page-tiles canvas[data-drawn]');
    await tile.first().waitFor({ timeout: 30_000 });
    // The picture of the zoom before stays shown until the coarse one replaces it.
    await page.waitForFunction(
      () => {
        const canvases = document.querySelectorAll(
          '.vq-page[data-page-index="0"] .vq-page-canvas-host canvas',
        );
        return canvases.length === 1 && (canvases[0] as HTMLCanvasElement).style.visibility !== 'hidden';
      },
      undefined,
      { timeout: 30_000 },
    );
    const drawn = await page.evaluate(() => {
      const box = document.querySelector<HTMLElement>('.vq-page[data-page-index="0"]')!;
      const base = box.querySelector<HTMLCanvasElement>('.vq-page-canvas-host canvas')!;
      const tiles = [...box.querySelectorAll<HTMLCanvasElement>('.vq-page-tiles canvas[data-drawn]')];
      const inked = tiles.some((canvas) => {
        const data = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
        for (let offset = 0; offset < data.length; offset += 4) if (data[offset]! < 100) return true;
        return false;
      });
      return {
        base: Math.max(base.width, base.height),
        page: Math.max(box.offsetWidth, box.offsetHeight) * devicePixelRatio,
        largest: Math.max(...tiles.map((canvas) => Math.max(canvas.width, canvas.height))),
        inked,
      };
    });
    // The whole page is held coarser than shown; no tile is larger than a tile and its overlap.
    expect(drawn, JSON.stringify(drawn)).toMatchObject({ inked: true });
    expect(drawn.base).toBeLessThanOrEqual(2048);
    expect(drawn.page).toBeGreaterThan(drawn.base);
    expect(drawn.largest).toBeLessThanOrEqual(773);
    expect(drawn.inked).toBe(true);
    expect(outside).toEqual([]);
    await page.close();
  });

  it('says the engine could not start when its worker cannot load the module, instead of loading for ever', async () => {
    const page = await openPage(session, {
      bridge: {
        files: { '/tmp/plain.pdf': base64(await textPdf([{ lines: ['Plain'] }])) },
        openedFiles: ['/tmp/plain.pdf'],
        responses: {
          start_backend: { value: 'Backend started' },
          get_backend_port: { value: server.port },
        },
      },
      context: { viewport: { width: 1280, height: 800 } },
    });
    await page.route('**/*pdfium*.wasm*', (route) => route.abort());
    await page.goto(session.baseUrl);
    await page.getByText(/^Failed to initialize PDF viewer engine: /u).waitFor({ timeout: 30_000 });
    await page.close();
  });

  it('search finds every hit, and typing over a running search shows only the new query', async () => {
    const pages = Array.from({ length: 300 }, (_, index) => ({
      lines: [index % 100 === 2 ? 'a needle here' : 'hay', index === 250 ? 'thread' : 'more hay'],
    }));
    const { page } = await openPdf('haystack.pdf', await textPdf(pages));
    await page.getByTestId('viewer-scroller').hover();
    await page.keyboard.press('Control+f');
    const input = page.getByRole('textbox', { name: 'Search in document' });
    // The first search reads every page's text (later ones find it read and may end within
    // a frame), so it is the one typed over while it runs.
    await input.fill('needl');
    await page.getByRole('status', { name: 'Searching' }).waitFor();
    await input.fill('thread');
    await expect
      .poll(() => page.getByTestId('viewer-search-count').textContent(), { timeout: 15_000 })
      .toBe('of 1');
    await expect.poll(() => pageField(page).inputValue(), { timeout: 15_000 }).toBe('251');

    await input.fill('needle');
    await expect
      .poll(() => page.getByTestId('viewer-search-count').textContent(), { timeout: 15_000 })
      .toBe('of 3');
    await page.locator('.vq-page[data-page-index="2"] .vq-search-marks rect[data-active]').waitFor();
    await expect.poll(() => pageField(page).inputValue(), { timeout: 15_000 }).toBe('3');
    await input.press('Enter');
    await expect.poll(() => pageField(page).inputValue(), { timeout: 15_000 }).toBe('103');
    await page.context().close();
  });

  it('marks a word of a right-to-left line where it is drawn', async () => {
    const document = await PDFDocument.create();
    document.registerFontkit(fontkit);
    const font = await document.embedFont(
      readFileSync('/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf'),
    );
    document.addPage([612, 792]).drawText('שלום עולם', { x: 72, y: 692, size: 24, font });
    const { page } = await openPdf('hebrew.pdf', await document.save());
    await page.getByTestId('viewer-scroller').hover();
    await page.keyboard.press('Control+f');
    const input = page.getByRole('textbox', { name: 'Search in document' });
    const mark = page.locator('.vq-page[data-page-index="0"] .vq-search-marks rect[data-active]');
    const markLeft = async () => Number(await mark.getAttribute('x'));
    await input.fill('שלום');
    await mark.waitFor();
    const first = await markLeft();
    // The second word in reading order is drawn on the left of the first.
    await input.fill('עולם');
    await expect.poll(markLeft, { timeout: 15_000 }).toBeLessThan(first - 20);
    await page.context().close();
  });
});

describe('links', () => {
  it('a script link calls nothing; a web link opens through the shell once', async () => {
    const { page } = await openPdf('links.pdf', await linkPdf());
    const links = page.locator('.vq-page[data-page-index="0"] .vq-link');
    await expect.poll(() => links.count(), { timeout: 15_000 }).toBe(2);
    await links.nth(0).click();
    await links.nth(1).click();
    await expect
      .poll(() => bridgeCalls(page, 'plugin:shell|open'), { timeout: 15_000 })
      .toEqual([{ path: 'https://example.org/docs' }]);
    await page.context().close();
  });

  it('a file\u2019s link deleted from its toolbar is gone until undone, and the save leaves it out', async () => {
    const { page, outside } = await openPdf('links.pdf', await linkPdf());
    const links = page.locator('.vq-page[data-page-index="0"] .vq-link');
    await expect.poll(() => links.count(), { timeout: 15_000 }).toBe(2);
    const web = page.locator('.vq-page[data-page-index="0"] .vq-link[aria-label^="example.org"]');
    // The toolbar stays while the pointer moves from the link onto it. Its press does
    // nothing until the file's annotations are read, so it is pressed until it takes.
    await expect
      .poll(
        async () => {
          if ((await links.count()) === 2) {
            await web.hover();
            await page.getByRole('button', { name: 'Delete link' }).click();
          }
          return links.count();
        },
        { timeout: 15_000 },
      )
      .toBe(1);
    await page.locator('.vq-page[data-page-index="0"]').hover({ position: { x: 20, y: 20 } });
    await page.keyboard.press('Control+z');
    await expect.poll(() => links.count()).toBe(2);
    await page.keyboard.press('Control+y');
    await expect.poll(() => links.count()).toBe(1);
    await page.keyboard.press('Control+s');
    await expect.poll(() => storedAnnotations(page, 2), { timeout: 20_000 }).not.toBeNull();
    expect((await storedAnnotations(page, 2))!.map((entry) => entry.subtype)).toEqual(['/Link']);
    expect(await bridgeCalls(page, 'plugin:shell|open')).toEqual([]);
    expect(outside).toEqual([]);
    await page.context().close();
  });
});

describe('the text selection menu', () => {
  it('marks selected words for redaction in the redact tool\u2019s manual mode; the save removes them', async () => {
    const { page, outside } = await openPdf(
      'words.pdf',
      await textPdf([{ lines: ['public secret public', 'keep this line'] }]),
    );
    await markWords(page, 'secret', 'Redact');

    await page.getByTestId('manual-redaction').waitFor({ timeout: 15_000 });
    await page.getByRole('button', { name: 'Apply Redactions (1)' }).waitFor();
    expect(await page.locator('.vq-page[data-page-index="0"] [data-tool="redact"]').count()).toBe(1);
    await page.getByRole('button', { name: 'Save Changes' }).click();

    await expect.poll(() => storedLeaf(page, 2), { timeout: 20_000 }).not.toBeNull();
    const text = await pdfText((await storedLeaf(page, 2))!);
    expect(text).not.toContain('secret');
    expect(text).toContain('public');
    expect(text).toContain('keep this line');
    expect(outside).toEqual([]);
    await page.context().close();
  });
});

describe('picking and copying text', () => {
  /** Where on screen character `index` of the page-1 run holding `run` sits. */
  const charPoint = (page: Page, run: string, index: number) =>
    page.evaluate(
      ([wanted, at]) => {
        const span = [...document.querySelectorAll('.vq-page[data-page-index="0"] .textLayer span')].find(
          (element) => element.textContent === wanted,
        );
        const text = span?.firstChild;
        if (!text) return null;
        const range = document.createRange();
        range.setStart(text, at);
        range.setEnd(text, at + 1);
        const box = range.getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
      },
      [run, index] as const,
    );
  const selected = (page: Page) => page.evaluate(() => window.getSelection()?.toString() ?? '');

  it('picks words, punctuation and lines by the viewer\u2019s rules, and Ctrl+A then Ctrl+C copies every page', async () => {
    const first = 'foo_bar2, baz qux';
    const pages = [
      { lines: ['Heading', first, 'other line'] },
      ...Array.from({ length: 30 }, (_, index) => ({ lines: [`Page ${index + 2}`] })),
    ];
    const { page } = await openPdf('picking.pdf', await textPdf(pages));
    await expect.poll(() => charPoint(page, first, 0), { timeout: 15_000 }).not.toBeNull();

    // Double-clicks: a word of letters, digits and underscores; a comma alone; a space nothing.
    for (const [index, expected] of [
      [2, 'foo_bar2'],
      [8, ','],
      [13, ''],
    ] as const) {
      await page.evaluate(() => window.getSelection()?.removeAllRanges());
      const point = (await charPoint(page, first, index))!;
      await page.mouse.dblclick(point.x, point.y);
      await expect.poll(() => selected(page), { timeout: 5_000 }).toBe(expected);
    }

    // A third click takes the line, not the page.
    const onWord = (await charPoint(page, first, 11))!;
    await page.mouse.click(onWord.x, onWord.y, { clickCount: 3 });
    await expect.poll(() => selected(page), { timeout: 5_000 }).toBe(first);

    // A right-click with nothing selected picks the word under the pointer and offers its menu.
    await page.evaluate(() => window.getSelection()?.removeAllRanges());
    const onQux = (await charPoint(page, first, 15))!;
    await page.mouse.click(onQux.x, onQux.y, { button: 'right' });
    await expect.poll(() => selected(page), { timeout: 5_000 }).toBe('qux');
    await page.getByTestId('text-selection-menu').waitFor({ timeout: 5_000 });

    // Select all reaches pages that are not on screen; the copy puts one line per line.
    await page.evaluate(() => {
      const copies: string[] = [];
      (window as unknown as { copies: string[] }).copies = copies;
      window.addEventListener('copy', (event) =>
        copies.push(event.clipboardData?.getData('text/plain') ?? ''),
      );
    });
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press('Control+a');
    await expect
      .poll(
        async () => {
          await page.keyboard.press('Control+c');
          return page.evaluate(() => (window as unknown as { copies: string[] }).copies.at(-1) ?? '');
        },
        { timeout: 15_000 },
      )
      .toContain('Page 31');
    const copied = await page.evaluate(() => (window as unknown as { copies: string[] }).copies.at(-1)!);
    expect(copied.split('\n').slice(0, 4)).toEqual(['Heading', first, 'other line', 'Page 2']);
    await page.context().close();
  });
});

describe('the viewer bar', () => {
  it('orders its buttons, drags the pages in pan mode without selecting text, and opens Annotate', async () => {
    const pages = Array.from({ length: 6 }, (_, index) => ({ lines: [`Page ${index + 1} words`] }));
    const { page } = await openPdf('bar.pdf', await textPdf(pages));
    const bar = page.locator('.vq-viewer-bar');
    await bar.getByRole('button', { name: 'Pan' }).waitFor({ timeout: 15_000 });
    const labels = await bar
      .getByRole('button')
      .evaluateAll((buttons) => buttons.map((button) => button.getAttribute('aria-label')));
    const order = [
      'Search',
      'Pan',
      'Ruler / Measure',
      'Rotate left',
      'Page thumbnails',
      'Comments',
      'Annotate',
      'Form Editor',
    ];
    expect(labels.filter((label) => order.includes(label!))).toEqual(order);

    const scroller = page.getByTestId('viewer-scroller');
    await bar.getByRole('button', { name: 'Pan' }).click();
    await expect.poll(() => scroller.getAttribute('data-panning'), { timeout: 5_000 }).toBe('true');
    const box = (await scroller.boundingBox())!;
    const before = await scroller.evaluate((element) => element.scrollTop);
    await page.mouse.move(box.x + box.width / 2, box.y + box.height * 0.7);
    await page.mouse.down();
    for (let step = 1; step <= 5; step++)
      await page.mouse.move(box.x + box.width / 2, box.y + box.height * 0.7 - step * 60);
    await page.mouse.up();
    await expect
      .poll(() => scroller.evaluate((element) => element.scrollTop), { timeout: 5_000 })
      .toBeGreaterThan(before + 250);
    expect(await page.evaluate(() => window.getSelection()?.toString() ?? '')).toBe('');
    await bar.getByRole('button', { name: 'Pan' }).click();
    await expect.poll(() => scroller.getAttribute('data-panning'), { timeout: 5_000 }).toBeNull();

    await bar.getByRole('button', { name: 'Annotate' }).click();
    await page.getByTestId('annotate-tools').waitFor({ timeout: 15_000 });
    await expect
      .poll(() => bar.getByRole('button', { name: 'Annotate' }).getAttribute('aria-pressed'))
      .toBe('true');
    await page.context().close();
  });
});

describe('view carried to a new version', () => {
  it('a save keeps the page, zoom and rotation the reader had', async () => {
    const pages = Array.from({ length: 12 }, (_, index) => ({ lines: [`Page ${index + 1} words`] }));
    const { page } = await openPdf('carry.pdf', await textPdf(pages));
    await openTool(page, 'annotate');
    await page.getByTestId('annotate-tools').waitFor({ timeout: 15_000 });
    await pageField(page).fill('7');
    await pageField(page).press('Enter');
    await expect.poll(() => pageField(page).inputValue(), { timeout: 15_000 }).toBe('7');
    await page.getByRole('button', { name: 'Zoom in' }).click();
    await page.getByRole('button', { name: 'Rotate right' }).first().click();
    await page.locator('.vq-page[data-page-rotation="1"]').first().waitFor({ timeout: 15_000 });
    await pageField(page).fill('7');
    await pageField(page).press('Enter');
    await expect.poll(() => pageField(page).inputValue(), { timeout: 15_000 }).toBe('7');
    const zoom = await zoomText(page);

    await page.locator('.vq-page[data-page-index="6"] .textLayer span').first().waitFor({ timeout: 15_000 });
    await page.evaluate(() => {
      const span = document.querySelector('.vq-page[data-page-index="6"] .textLayer span')!;
      const range = document.createRange();
      range.selectNodeContents(span);
      getSelection()!.removeAllRanges();
      getSelection()!.addRange(range);
      span.dispatchEvent(new PointerEvent('pointerup', { bubbles: true }));
    });
    // Pressed in place: the driver's own click would first scroll the menu out from under the bar.
    await page
      .getByTestId('text-selection-menu')
      .getByRole('button', { name: 'Highlight' })
      .evaluate((button: HTMLElement) => button.click());
    await page.locator('.vq-page [data-tool="highlight"]').first().waitFor();
    await page.getByTestId('viewer-scroller').hover();
    await page.keyboard.press('Control+s');
    await expect.poll(() => storedLeaf(page, 2), { timeout: 20_000 }).not.toBeNull();
    // Once the new version is shown (and announced): still page 7, the same zoom, still turned.
    await page.getByText('Document updated').waitFor({ state: 'attached', timeout: 20_000 });
    expect(await pageField(page).inputValue()).toBe('7');
    expect(await zoomText(page)).toBe(zoom);
    expect(await page.locator('.vq-page[data-page-rotation="1"]').count()).toBeGreaterThan(0);
    await page.context().close();
  });
});

describe('a copy of the edited document', () => {
  it('a form button that saves downloads the document with its unsaved highlight, and stores no version', async () => {
    const document = await PDFDocument.load(await textPdf([{ lines: ['keep these words'] }]));
    document.getForm().createButton('keep').addToPage('Save', document.getPage(0), {
      x: 72,
      y: 500,
      width: 120,
      height: 30,
    });
    const { page } = await openPdf('withButton.pdf', await document.save());
    await markWords(page, 'these', 'Highlight');
    await page.locator('.vq-page [data-tool="highlight"]').first().waitFor();

    const button = page.locator('.vq-form-layer [data-field-name="keep"]');
    const [download] = await Promise.all([page.waitForEvent('download'), button.click()]);
    expect(download.suggestedFilename()).toBe('withButton.pdf');
    const saved = await PDFDocument.load(readFileSync(await download.path()));
    const subtypes = (saved.getPage(0).node.Annots()?.asArray() ?? []).map((ref) =>
      (saved.context.lookup(ref) as PDFDict).lookup(PDFName.of('Subtype'))?.toString(),
    );
    expect(subtypes).toContain('/Highlight');
    expect((await storedFileRecords(page)).length).toBe(1);
    await page.context().close();
  });
});

/** Page 1's annotations of the stored leaf of version `version`, as pdf-lib reads them. */
async function storedAnnotations(page: Page, version: number) {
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

describe('thumbnails', () => {
  it('draws a picture for every page and releases every one when the pane closes', async () => {
    const pages = Array.from({ length: 12 }, (_, index) => ({ lines: [`Page ${index + 1}`] }));
    const { page, outside } = await openPdf('twelve.pdf', await textPdf(pages));
    await page.evaluate(() => {
      const made: string[] = [];
      const revoked: string[] = [];
      const create = URL.createObjectURL.bind(URL);
      const revoke = URL.revokeObjectURL.bind(URL);
      URL.createObjectURL = (object) => {
        const url = create(object);
        made.push(url);
        return url;
      };
      URL.revokeObjectURL = (url) => {
        revoked.push(url);
        revoke(url);
      };
      Object.assign(window, { objectUrls: { made, revoked } });
    });
    const urls = () =>
      page.evaluate(
        () => (window as unknown as { objectUrls: { made: string[]; revoked: string[] } }).objectUrls,
      );
    const toggle = page.getByRole('button', { name: 'Page thumbnails' }).first();
    await toggle.click();
    const pictures = page.locator('.vq-thumbnail img');
    await expect.poll(() => pictures.count(), { timeout: 30_000 }).toBe(12);
    const shown = await pictures.evaluateAll((images) =>
      images.map((image) => (image as HTMLImageElement).src),
    );
    expect(new Set(shown).size).toBe(12);
    expect((await urls()).made).toEqual(expect.arrayContaining(shown));
    expect((await urls()).revoked.filter((url) => shown.includes(url))).toEqual([]);

    await toggle.click();
    await pictures.first().waitFor({ state: 'detached' });
    await expect
      .poll(
        async () => {
          const { revoked } = await urls();
          return shown.filter((url) => !revoked.includes(url));
        },
        { timeout: 15_000 },
      )
      .toEqual([]);
    expect(outside).toEqual([]);
    await page.context().close();
  });
});

describe('print', () => {
  it('prints every page as a picture from its own frame, and removes the frame after printing', async () => {
    const { page } = await openPdf(
      'two.pdf',
      await textPdf([{ lines: ['First page'] }, { lines: ['Second page'], size: [792, 612] }]),
    );
    // The frame's print() reports what it would print, then ends printing as a dialog would.
    await page.evaluate(() => {
      new MutationObserver(() => {
        const frame = document.querySelector<HTMLIFrameElement>('iframe.vq-print-frame');
        const view = frame?.contentWindow as (Window & { stubbed?: boolean }) | null | undefined;
        if (!view || view.stubbed) return;
        view.stubbed = true;
        view.print = () => {
          (window as unknown as { printed: unknown }).printed = [...view.document.images].map((image) => [
            image.complete && image.naturalWidth > 0,
            image.parentElement?.style.width,
          ]);
          view.dispatchEvent(new Event('afterprint'));
        };
      }).observe(document.body, { childList: true });
    });
    await page.getByRole('button', { name: 'Print' }).first().click();
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { printed?: unknown }).printed), {
        timeout: 20_000,
      })
      .toEqual([
        [true, '612pt'],
        [true, '792pt'],
      ]);
    await expect.poll(() => page.locator('iframe.vq-print-frame').count()).toBe(0);
    await page.context().close();
  });
});

describe('comments of the file', () => {
  it('lists the file\u2019s comments, takes a reply and an edit, locates, and saves them into version 2', async () => {
    const { page, outside } = await openPdf('commented.pdf', await commentedPdf());
    await page.getByRole('button', { name: 'Comments' }).first().click();
    const note = page.locator('[data-comment-id="c-1"]');
    await expect.poll(() => note.textContent(), { timeout: 15_000 }).toContain('Please check the total');
    expect(await note.textContent()).toContain('Alice');
    expect(
      await page
        .locator('[data-comment-id]')
        .evaluateAll((cards) => cards.map((card) => card.getAttribute('data-comment-id'))),
    ).toEqual(['h-1', 'c-1', 'f-1']);

    await note.getByRole('textbox', { name: 'Add reply...' }).fill('Checked, fine');
    await note.getByRole('button', { name: 'Save reply' }).click();
    await note.locator('.vq-comment-reply', { hasText: 'Checked, fine' }).waitFor();

    await note.getByRole('button', { name: 'More actions' }).click();
    await page.getByRole('menuitem', { name: 'Edit' }).click();
    const editor = note.getByRole('textbox', { name: 'Add comment...' });
    await editor.press('End');
    await editor.pressSequentially(' again');
    await editor.press('Enter');
    await expect
      .poll(() => note.locator('[data-comment-text]').textContent())
      .toBe('Please check the total again');
    await note.locator('.vq-comment-reply', { hasText: 'Checked, fine' }).waitFor();

    await note.getByRole('button', { name: 'Locate in document' }).click();
    await page.locator('.vq-page[data-page-index="0"] .vq-annotation-flash').waitFor();

    await page.locator('.vq-page[data-page-index="0"]').hover();
    await page.keyboard.press('Control+s');
    await expect.poll(() => storedAnnotations(page, 2), { timeout: 20_000 }).not.toBeNull();
    const saved = (await storedAnnotations(page, 2))!;
    const kept = saved.find((entry) => entry.name === 'c-1');
    expect(kept?.contents).toBe('Please check the total again');
    expect(saved.filter((entry) => entry.inReplyTo === kept?.ref).map((entry) => entry.contents)).toEqual([
      'Checked, fine',
    ]);
    expect(outside).toEqual([]);
    await page.context().close();
  });

  it('are read by the engine that shows the file, which has it open: the page\u2019s own engine is not needed', async () => {
    // The viewer's worker fetches the engine's module naming its own script as the
    // referrer; every other fetch of it is the page's own engine starting, and fails.
    const { page } = await openPdf(
      'commented.pdf',
      await commentedPdf(),
      undefined,
      (request) =>
        request.url().endsWith('.wasm') && !(request.headers()['referer'] ?? '').includes('/engineWorker'),
    );
    await page.getByRole('button', { name: 'Comments' }).first().click();
    await page.locator('[data-comment-id="c-1"]').waitFor();
    expect(
      await page
        .locator('[data-comment-id]')
        .evaluateAll((cards) => cards.map((card) => card.getAttribute('data-comment-id'))),
    ).toEqual(['h-1', 'c-1', 'f-1']);
    await page.context().close();
  });

  it('removes a comment only, and clear all keeps the FreeText typed on the page', async () => {
    const { page } = await openPdf('commented.pdf', await commentedPdf());
    await page.getByRole('button', { name: 'Comments' }).first().click();
    const highlight = page.locator('[data-comment-id="h-1"]');
    await highlight.waitFor();
    await highlight.getByRole('button', { name: 'More actions' }).click();
    await page.getByRole('menuitem', { name: 'Delete' }).click();
    await page.getByRole('button', { name: 'Remove comment only' }).click();
    await highlight.waitFor({ state: 'detached' });

    await page.getByRole('button', { name: 'Clear all comments' }).first().click();
    await page.getByRole('dialog').getByRole('button', { name: 'Clear all comments' }).click();
    await page.locator('[data-comment-id="c-1"]').waitFor({ state: 'detached' });

    await page.locator('.vq-page[data-page-index="0"]').hover();
    await page.keyboard.press('Control+s');
    await expect.poll(() => storedAnnotations(page, 2), { timeout: 20_000 }).not.toBeNull();
    const saved = (await storedAnnotations(page, 2))!;
    expect(saved.map((entry) => [entry.name, entry.subtype, entry.contents])).toEqual([
      ['h-1', '/Highlight', ''],
      ['f-1', '/FreeText', 'Typed answer'],
    ]);
    await page.context().close();
  });
});

describe('the file\u2019s own annotations on the page', () => {
  it('moves a square by dragging, recolours it from its menu, deletes and undoes, and saves it so', async () => {
    const { page, outside } = await openPdf('shapes.pdf', await squarePdf());
    const errors: string[] = [];
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    await page.getByRole('button', { name: 'Comments' }).first().click();
    const square = page.locator('[data-existing-annotation-id="sq-1"] rect.vq-annotation');
    await square.click();
    const frame = page.locator('.vq-selection-frame [data-grip="move"]');
    const box = (await frame.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    for (const step of [10, 50, 100, 150])
      await page.mouse.move(box.x + box.width / 2 + step, box.y + box.height / 2);
    await page.mouse.up();
    await expect
      .poll(() => page.locator('[data-edited-annotation-id="sq-1"]').count(), { timeout: 15_000 })
      .toBe(1);
    expect(errors).toEqual([]);

    const menu = page.getByTestId('annotation-menu');
    await menu.getByRole('button', { name: 'Stroke color' }).click();
    await page.locator('[data-swatch="#00ff00"]').click();

    // Deleting offers the square back; undo brings it back selected, with its menu.
    await menu.getByRole('button', { name: 'Delete' }).click();
    await page.getByTestId('annotation-deleted').getByRole('button', { name: 'Undo' }).click();
    await menu.waitFor();
    await page.keyboard.press('Escape');
    await menu.waitFor({ state: 'detached' });

    await page.locator('.vq-page[data-page-index="0"]').hover();
    await page.keyboard.press('Control+s');
    await expect.poll(() => storedSquare(page), { timeout: 20_000 }).not.toBeNull();
    const saved = (await storedSquare(page))!;
    expect(saved.rect[0]).toBeGreaterThan(150);
    expect([saved.rect[2]! - saved.rect[0]!, saved.rect[1], saved.rect[3]].map(Math.round)).toEqual([
      100, 500, 550,
    ]);
    expect(saved.colour).toEqual([0, 1, 0]);
    expect(outside).toEqual([]);
    await page.context().close();
  }, 90_000);
});

describe('the annotate tool', () => {
  it('makes a centred red text box, takes typed text through the menu\u2019s edit button, and saves it so', async () => {
    const { page, outside } = await openPdf('plain.pdf', await textPdf([{ lines: ['Plain page'] }]));
    await openTool(page, 'annotate');
    await page.getByRole('button', { name: 'Text box' }).click();
    const settings = page.getByTestId('annotation-settings');
    await settings.getByLabel('Text color').fill('#ff0000');
    await settings.getByLabel('Text color').press('Escape');
    // The segment's own radio sits out of view under its label.
    await settings.getByLabel('Center').evaluate((input) => (input as HTMLInputElement).click());
    const overlay = page.locator('.vq-page[data-page-index="0"] .vq-page-overlay');
    const box = (await overlay.boundingBox())!;
    await page.mouse.move(box.x + 100, box.y + 300);
    await page.mouse.down();
    await page.mouse.move(box.x + 250, box.y + 340);
    await page.mouse.move(box.x + 400, box.y + 360);
    await page.mouse.up();

    await page.getByTestId('annotation-menu').getByRole('button', { name: 'Edit text' }).click();
    const editor = page.getByRole('textbox', { name: 'Edit text' });
    await editor.fill('Hello there');
    // A press elsewhere ends the typing and keeps the text.
    await page.mouse.click(box.x + 20, box.y + 20);
    await editor.waitFor({ state: 'detached' });
    await page.locator('.vq-page[data-page-index="0"] text', { hasText: 'Hello there' }).waitFor();

    await page.locator('.vq-page[data-page-index="0"]').hover();
    await page.keyboard.press('Control+s');
    await expect.poll(() => storedAnnotations(page, 2), { timeout: 20_000 }).not.toBeNull();
    const leaf = (await storedFileRecords(page)).find(
      (record) => record.isLeaf && record.versionNumber === 2,
    )!;
    const document = await PDFDocument.load(leaf.bytes);
    const dict = document.context.lookup(document.getPage(0).node.Annots()!.get(0)) as PDFDict;
    const text = (key: string) => {
      const value = dict.lookup(PDFName.of(key));
      return value instanceof PDFString || value instanceof PDFHexString ? value.decodeText() : null;
    };
    expect([
      dict.lookup(PDFName.of('Subtype'))?.toString(),
      text('Contents'),
      text('DA'),
      dict.lookup(PDFName.of('Q'))?.toString(),
    ]).toEqual(['/FreeText', 'Hello there', '/Helv 14 Tf 1.000 0.000 0.000 rg', '1']);
    expect(outside).toEqual([]);
    await page.context().close();
  }, 90_000);
});

describe('a page the file turns a quarter', () => {
  it('draws a moved annotation of the file upright on the turned page, not stretched into its box', async () => {
    const { page } = await openPdf('turned.pdf', await squarePdf(90));
    await page.getByRole('button', { name: 'Comments' }).first().click();
    const square = page.locator('[data-existing-annotation-id="sq-1"] rect.vq-annotation');
    // 100 by 50 units on the page, so 50 wide and 100 tall once turned.
    const shown = (await square.boundingBox())!;
    expect(shown.height / shown.width).toBeCloseTo(2, 1);
    await square.click();
    const frame = page.locator('.vq-selection-frame [data-grip="move"]');
    const box = (await frame.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    for (const step of [10, 40, 60])
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2 + step);
    await page.mouse.up();
    const picture = page.locator('[data-edited-annotation-id="sq-1"]');
    await picture.waitFor({ timeout: 15_000 });
    const drawn = await picture.evaluate(async (element) => {
      const image = new Image();
      image.src = element.getAttribute('href')!;
      await image.decode();
      const bounds = element.getBoundingClientRect();
      return {
        natural: image.naturalWidth / image.naturalHeight,
        placed: Number(element.getAttribute('width')) / Number(element.getAttribute('height')),
        onScreen: bounds.height / bounds.width,
      };
    });
    // The picture keeps its own proportions and is turned to stand as the square does.
    expect(drawn.natural).toBeCloseTo(2, 1);
    expect(drawn.placed).toBeCloseTo(drawn.natural, 1);
    expect(drawn.onScreen).toBeCloseTo(2, 1);
    await page.context().close();
  });
});

/** The square of version 2 as pdf-lib reads it: its bounds and stroke colour. */
async function storedSquare(page: Page) {
  const leaf = (await storedFileRecords(page)).find((record) => record.isLeaf && record.versionNumber === 2);
  if (!leaf) return null;
  const document = await PDFDocument.load(leaf.bytes);
  const numbers = (dict: PDFDict, key: string) =>
    (dict.lookup(PDFName.of(key)) as PDFArray | undefined)
      ?.asArray()
      .map((value) => Number(value.toString())) ?? [];
  for (const ref of document.getPage(0).node.Annots()?.asArray() ?? []) {
    const dict = document.context.lookup(ref) as PDFDict;
    const name = dict.lookup(PDFName.of('NM'));
    if ((name instanceof PDFString || name instanceof PDFHexString) && name.decodeText() === 'sq-1')
      return { rect: numbers(dict, 'Rect'), colour: numbers(dict, 'C') };
  }
  return null;
}

describe('viewer save path on the real engine', () => {
  it.each(Object.keys(viewerChecks))('%s', async (name) => {
    const page = await openPage(session);
    await page.goto(`${session.baseUrl}/e2e/harness.html`);
    await page.waitForFunction(() => Boolean(window.vqHarness));
    const outcome = await page.evaluate((check) => window.vqHarness!.runCheck(check), name);
    expect(outcome.error ?? null).toBeNull();
    await page.context().close();
  });
});
