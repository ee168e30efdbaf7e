import { readFileSync } from 'node:fs';

import type { Page } from 'playwright-core';
import { describe, expect, it, vi } from 'vitest';

import { bridgeCalls, openPage } from './support/browser';
import { browserAndServer } from './support/viewerRig';
import {
  canvasHasInk,
  openHandedOverPdf,
  pageField,
  storedAnnotations,
  zoomText,
} from './support/viewerPage';
import { base64, linkPdf, textPdf, unembeddedJapanesePdf } from './viewerFixtures';
import { markWords, pdfText, storedLeaf } from './support/viewerEdits';
import fontkit from '@pdf-lib/fontkit';
import { PDFDocument } from 'pdf-lib';

const rig = browserAndServer();

const openPdf = (name: string, bytes: Uint8Array, watch?: (url: string) => void) =>
  openHandedOverPdf(rig, name, bytes, watch);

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

  it("lays out and draws a long document's later pages at their own sizes, read after page 1", async () => {
    // Past the pages the open reads: page 60 lies on its side, page 100 is a quarter of a letter page.
    const sizes: Record<number, [number, number]> = { 59: [792, 612], 99: [306, 396] };
    const pages = Array.from({ length: 120 }, (_, index) => ({
      lines: [`Page ${index + 1}`],
      size: sizes[index] ?? ([612, 792] as [number, number]),
    }));
    const { page, outside } = await openPdf('book.pdf', await textPdf(pages));
    expect(await canvasHasInk(page, 0)).toBe(true);
    expect(await page.getByTestId('viewer-page-count').textContent()).toBe('/ 120');
    for (const [number, [width, height]] of [
      [60, [792, 612]],
      [100, [306, 396]],
      [90, [612, 792]],
    ] as const) {
      await pageField(page).fill(String(number));
      await pageField(page).press('Enter');
      const box = page.locator(`.vq-page[data-page-index="${number - 1}"]`);
      const canvas = box.locator('.vq-page-canvas-host[data-rendered] canvas');
      await canvas.waitFor();
      const [boxRatio, pictureRatio] = await box.evaluate((element: HTMLElement) => {
        const picture = element.querySelector('canvas')!;
        return [element.offsetWidth / element.offsetHeight, picture.width / picture.height];
      });
      expect(boxRatio).toBeCloseTo(width / height, 2);
      expect(pictureRatio).toBeCloseTo(width / height, 1);
    }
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
    const page = await openPage(rig.session, {
      bridge: {
        files: { '/tmp/plain.pdf': base64(await textPdf([{ lines: ['Plain'] }])) },
        openedFiles: ['/tmp/plain.pdf'],
        responses: {
          start_backend: { value: 'Backend started' },
          get_backend_port: { value: rig.server.port },
        },
      },
      context: { viewport: { width: 1280, height: 800 } },
    });
    await page.route('**/*pdfium*.wasm*', (route) => route.abort());
    await page.goto(rig.session.baseUrl);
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
