// Checks of the page editor's document build with the real PDFium, read back by
// another engine (pdf-lib).
import { PDFDocument, StandardFonts } from 'pdf-lib';

import { buildTrackPdf, TrackBuildError } from '../src/pageEditor/build/buildTrack';
import type { EditorPage } from '../src/pageEditor/state/types';
import { expectEqual, expectTrue, type Check } from './engineChecks';

const source = (fileId: string, n: number, rotation = 0, width = 612, height = 792): EditorPage => ({
  kind: 'source',
  id: `${fileId}${n}-${Math.random()}`,
  sourceFileId: fileId,
  sourcePageNumber: n,
  rotation,
  width,
  height,
});
const blank = (width: number, height: number, rotation = 0): EditorPage => ({
  kind: 'blank',
  id: `blank-${Math.random()}`,
  rotation,
  width,
  height,
});

async function labelledPdf(label: string, sizes: Array<[number, number]>): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  sizes.forEach(([width, height], index) => {
    document.addPage([width, height]).drawText(`${label}${index + 1}`, { x: 20, y: 20, size: 12, font });
  });
  document.setTitle(label);
  return document.save();
}

/** Each page as "{width}x{height}@{turn}", the size unturned. */
async function describe(bytes: Uint8Array): Promise<string[]> {
  const document = await PDFDocument.load(bytes);
  return document.getPages().map((page) => {
    const { width, height } = page.getSize();
    return `${Math.round(width)}x${Math.round(height)}@${page.getRotation().angle}`;
  });
}

/** A noisy picture, so that a copy per page would show in the file size. */
async function noisyPng(side: number): Promise<Uint8Array> {
  const canvas = new OffscreenCanvas(side, side);
  const context = canvas.getContext('2d')!;
  const pixels = context.createImageData(side, side);
  let seed = 7;
  for (let i = 0; i < pixels.data.length; i += 1) {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    pixels.data[i] = i % 4 === 3 ? 255 : (seed >> 16) & 255;
  }
  context.putImageData(pixels, 0, 0);
  return new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer());
}

export const pageEditorChecks: Record<string, Check> = {
  async pageEditorBuildsOrderTurnsBlanksAndRepeats() {
    const files: Record<string, Uint8Array> = {
      a: await labelledPdf('a', [
        [612, 792],
        [300, 500],
        [842, 595],
      ]),
      b: await labelledPdf('b', [[200, 200]]),
    };
    const built = await buildTrackPdf(
      [
        source('b', 1),
        source('a', 3, 90),
        blank(500, 300, 90),
        source('a', 2),
        source('a', 2, 180),
        blank(0, 0),
      ],
      async (fileId) => files[fileId]!,
    );
    expectEqual(
      await describe(built),
      ['200x200@0', '842x595@90', '300x500@90', '300x500@0', '300x500@180', '595x842@0'],
      'pages, order, turns and blank sizes',
    );
  },

  async pageEditorNamesAPageNoLongerInItsFile() {
    const bytes = await labelledPdf('a', [[612, 792]]);
    try {
      await buildTrackPdf([source('a', 1), source('a', 4)], async () => bytes);
    } catch (error) {
      expectTrue(
        error instanceof TrackBuildError && /Page 4/.test(error.message),
        `named the page: ${String(error)}`,
      );
      return;
    }
    throw new Error('a page out of range was built');
  },

  async pageEditorKeepsSharedResourcesOnce() {
    const document = await PDFDocument.create();
    const png = await noisyPng(300);
    const image = await document.embedPng(png);
    const font = await document.embedFont(StandardFonts.Helvetica);
    for (let index = 0; index < 40; index += 1) {
      const page = document.addPage([612, 792]);
      page.drawImage(image, { x: 50, y: 300, width: 300, height: 300 });
      page.drawText(`page ${index + 1}`, { x: 50, y: 700, size: 20, font });
    }
    const bytes = await document.save();
    const pages = Array.from({ length: 40 }, (_, index) => source('s', 40 - index, index % 3 === 0 ? 90 : 0));
    const built = await buildTrackPdf(pages, async () => bytes);
    expectEqual((await describe(built)).length, 40, 'page count');
    // A copy of the picture per page would add 39 pictures; writing the file anew adds far less than one.
    expectTrue(
      built.byteLength < bytes.byteLength + png.byteLength,
      `built ${built.byteLength} bytes from ${bytes.byteLength} with a ${png.byteLength}-byte picture`,
    );
    return { source: bytes.byteLength, built: built.byteLength, picture: png.byteLength };
  },
};
