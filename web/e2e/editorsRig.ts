// What the editors' browser checks share: the stand-in, the page with files handed
// over, lanes read from the page, drags with settled boxes, and the stored versions.
import { PDFDocument, StandardFonts } from 'pdf-lib';
import type { Page } from 'playwright-core';

import { afterAll, beforeAll } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';
import { standinBinary, startStandin, type StandinServer } from './support/standinServer';
import { storedFileRecords } from './support/storedFiles';

export const SOON = { timeout: 20_000, interval: 100 };

/** A browser and the stand-in for a spec file, when the stand-in is built; opens pages with files handed over. */
export function editorsSession() {
  const binary = standinBinary();
  let session: Session;
  let standin: StandinServer;
  beforeAll(async () => {
    session = await startSession();
    if (binary) standin = await startStandin(binary, new URL(session.baseUrl).origin);
  });
  afterAll(async () => {
    await standin?.close();
    await session?.close();
  });
  return {
    available: Boolean(binary),
    open: (files: Record<string, string>) => openWithFiles(session, standin, files),
  };
}

/** A PDF whose pages have the given sizes, each page saying which it is. */
export async function makePdf(label: string, sizes: Array<[number, number]>): Promise<string> {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  sizes.forEach(([width, height], index) => {
    const page = document.addPage([width, height]);
    page.drawText(`${label} ${index + 1}`, { x: 40, y: height - 80, size: 32, font });
  });
  return Buffer.from(await document.save()).toString('base64');
}

export async function openWithFiles(
  session: Session,
  standin: StandinServer,
  files: Record<string, string>,
): Promise<Page> {
  const page = await openPage(session, {
    bridge: {
      responses: { start_backend: { value: 'Backend started' }, get_backend_port: { value: standin.port } },
      files,
      openedFiles: Object.keys(files),
    },
    // Tall enough for three lanes, so every dragged tile is inside the viewport.
    context: { viewport: { width: 1400, height: 1000 } },
  });
  page.on('console', (message) => {
    if (process.env.VQ_DEBUG) console.log('[page]', message.text());
  });
  await page.goto(session.baseUrl);
  return page;
}

/** Each lane as its name and its tiles ("{file name}:{page}" or "blank", with "@{turn}" when turned). */
export function lanes(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const names = new Map<string, string>();
    const all = [...document.querySelectorAll<HTMLElement>('[data-lane-id]')];
    for (const lane of all)
      names.set(lane.dataset.laneId!, lane.getAttribute('aria-label')!.replace(/\.pdf$/, ''));
    return all.map((lane) => {
      const tiles = [...lane.querySelectorAll<HTMLElement>('[data-page-id]')].map((tile) => {
        const label =
          tile.dataset.pageKind === 'blank'
            ? 'blank'
            : `${names.get(tile.dataset.sourceFile!) ?? '?'}${tile.dataset.sourcePage}`;
        return tile.dataset.rotation !== '0' ? `${label}@${tile.dataset.rotation}` : label;
      });
      return `${lane.getAttribute('aria-label')}: ${tiles.join(' ')}`.trimEnd();
    });
  });
}

export async function dragBetween(
  page: Page,
  from: string,
  to: string,
  side: 'left' | 'right' = 'left',
  started?: string,
): Promise<void> {
  // Tiles shift while their thumbnails arrive; a press measured before that lands beside the handle.
  const source = await settledBox(page, from);
  const target = await settledBox(page, to);
  await page.mouse.move(source.x + source.width / 2, source.y + source.height / 2);
  await page.mouse.down();
  await page.mouse.move(source.x + source.width / 2 + 20, source.y + source.height / 2 + 5, { steps: 4 });
  // On a loaded machine the drag can start a few frames after the pointer moved; moving on to
  // the target before it has started drops nowhere.
  if (started) await page.waitForSelector(started);
  await nextFrames(page);
  const x = side === 'left' ? target.x + target.width * 0.25 : target.x + target.width * 0.75;
  const y = target.y + target.height / 2;
  await page.mouse.move(x, y, { steps: 12 });
  await nextFrames(page);
  // One more small move once the target has been measured, so the drop lands where the pointer rests.
  await page.mouse.move(x + 1, y, { steps: 1 });
  await nextFrames(page);
  await page.mouse.up();
}

/** The element's box once it is the same over two frames in a row. */
export async function settledBox(page: Page, selector: string) {
  let previous = await page.locator(selector).boundingBox();
  for (;;) {
    await nextFrames(page);
    const now = await page.locator(selector).boundingBox();
    if (
      previous &&
      now &&
      now.x === previous.x &&
      now.y === previous.y &&
      now.width === previous.width &&
      now.height === previous.height
    )
      return now;
    previous = now;
  }
}

export const nextFrames = (page: Page) =>
  page.evaluate(
    () => new Promise<void>((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve()))),
  );

export const tile = (lane: number, index: number) =>
  `[data-lane-id]:nth-of-type(${lane + 1}) [data-page-id]:nth-child(${index + 1})`;

/** A tile's own buttons show while the pointer is over it. */
export async function tileAction(page: Page, lane: number, index: number, action: string): Promise<void> {
  await page.locator(tile(lane, index)).hover();
  await page.locator(`${tile(lane, index)} [data-action="${action}"]`).click();
}

/** The stored leaves with their tool history and bytes (base64), as the editors' checks compare them. */
export const storedLeaves = async (page: Page) =>
  (await storedFileRecords(page))
    .filter((record) => record.isLeaf)
    .map(({ name, versionNumber, tools, bytes }) => ({
      name,
      versionNumber,
      tools,
      base64: bytes.toString('base64'),
    }));

export async function describePdf(base64: string) {
  const document = await PDFDocument.load(Buffer.from(base64, 'base64'));
  return document.getPages().map((page) => {
    const { width, height } = page.getSize();
    return `${Math.round(width)}x${Math.round(height)}@${page.getRotation().angle}`;
  });
}

/** a.pdf, three Letter pages, and b.pdf, two small ones. */
export const letterAndSmall = async () => ({
  '/docs/a.pdf': await makePdf(
    'a',
    Array.from({ length: 3 }, () => [612, 792] as [number, number]),
  ),
  '/docs/b.pdf': await makePdf(
    'b',
    Array.from({ length: 2 }, () => [300, 500] as [number, number]),
  ),
});
