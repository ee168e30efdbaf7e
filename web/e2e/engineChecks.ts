// Checks of the engines and thumbnails that need a real browser. They run in the
// harness page, in Chromium (web/e2e) and in WebKitGTK (the framework's own scheme),
// so each check asserts by itself and fails with a text saying what differed.
import {
  closePdfiumDocument,
  createEmptyDocument,
  isPdfPasswordProtected,
  createPage,
  importPage,
  openPdfiumDocument,
  pageCount,
  pdfDocumentManager,
  PdfiumOpenError,
  readFileBytes,
  readPageInfo,
  runPdfiumTask,
  savePdfiumDocument,
  setPageRotation,
} from '../src/engines';
import {
  generateImageThumbnail,
  generateProcessedFileMetadata,
  generateThumbnailPairWithMetadata,
  generateThumbnailWithMetadata,
  PageThumbnailService,
} from '../src/files/thumbnails';

import { FifoLock } from '../src/files/model/addLock';
import { createFileActions } from '../src/files/model/fileActions';
import { FileStateStore } from '../src/files/model/fileStateStore';
import { HydrationQueue } from '../src/files/model/hydrationQueue';
import { FileLifecycle } from '../src/files/model/lifecycle';
import { FileStorage } from '../src/files/store/fileStorage';

export type Check = () => Promise<unknown>;

export function expectEqual(actual: unknown, expected: unknown, what: string): void {
  const [a, e] = [JSON.stringify(actual), JSON.stringify(expected)];
  if (a !== e) throw new Error(`${what}: expected ${e}, got ${a}`);
}

export function expectTrue(condition: boolean, what: string): void {
  if (!condition) throw new Error(what);
}

export async function fixture(name: string): Promise<File> {
  const response = await fetch(`/e2e-fixtures/${name}`);
  if (!response.ok) throw new Error(`fixture ${name}: ${response.status}`);
  return new File([await response.arrayBuffer()], name, { type: 'application/pdf', lastModified: 1 });
}

function imageSize(dataUrl: string): Promise<{ width: number; height: number }> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve({ width: image.naturalWidth, height: image.naturalHeight });
    image.onerror = () => reject(new Error('thumbnail does not decode'));
    image.src = dataUrl;
  });
}

/** A PDF of about 150 MiB: the plain fixture followed by filler, so only its head parses. */
async function hugePdf(): Promise<File> {
  const head = await fixtureBytes('plain.pdf');
  const filler = new Uint8Array(150 * 1024 * 1024).fill(0x20);
  return new File([head, filler], 'huge.pdf', { type: 'application/pdf', lastModified: 2 });
}

/** Counts the bytes read from blobs while `run` works. */
async function countBytesRead<T>(run: () => Promise<T>): Promise<{ result: T; bytesRead: number }> {
  const original = Blob.prototype.arrayBuffer;
  let bytesRead = 0;
  Blob.prototype.arrayBuffer = function (this: Blob) {
    bytesRead += this.size;
    return original.call(this);
  };
  try {
    return { result: await run(), bytesRead };
  } finally {
    Blob.prototype.arrayBuffer = original;
  }
}

/** A 4000 × 3000 JPEG carrying EXIF orientation 6 (shown turned, 3000 wide by 4000 high). */
async function turnedJpeg(): Promise<File> {
  const canvas = new OffscreenCanvas(4000, 3000);
  const context = canvas.getContext('2d')!;
  context.fillStyle = '#c00';
  context.fillRect(0, 0, 4000, 3000);
  const plain = new Uint8Array(
    await (await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.5 })).arrayBuffer(),
  );
  const tiff = [0x4d, 0x4d, 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0];
  const data = [0x45, 0x78, 0x69, 0x66, 0, 0, ...tiff];
  const app1 = [0xff, 0xe1, (data.length + 2) >> 8, (data.length + 2) & 0xff, ...data];
  return new File([plain.subarray(0, 2), new Uint8Array(app1), plain.subarray(2)], 'turned.jpg', {
    type: 'image/jpeg',
  });
}

async function fixtureBytes(name: string): Promise<ArrayBuffer> {
  return (await fixture(name)).arrayBuffer();
}

function openError(run: () => void): { code: number; message: string } | null {
  try {
    run();
    return null;
  } catch (error) {
    if (error instanceof PdfiumOpenError) return { code: error.code, message: error.message };
    throw error;
  }
}

export const engineChecks: Record<string, Check> = {
  async pdfiumSharesOneDocumentPerBuffer() {
    const bytes = await fixtureBytes('plain.pdf');
    await runPdfiumTask((engine) => {
      const first = openPdfiumDocument(engine, bytes);
      const second = openPdfiumDocument(engine, bytes);
      expectTrue(first === second, 'the same bytes opened twice give one document');
      closePdfiumDocument(first);
      expectEqual(pageCount(second), 7, 'pages after one close');
      closePdfiumDocument(second);
    });
  },

  async pdfiumOpenErrors() {
    const locked = await fixtureBytes('user-password.pdf');
    const garbage = new TextEncoder().encode('this is not a PDF at all').buffer;
    await runPdfiumTask((engine) => {
      expectEqual(
        openError(() => openPdfiumDocument(engine, locked)),
        { code: 4, message: 'This PDF is password-protected.' },
        'no password',
      );
      expectEqual(
        openError(() => openPdfiumDocument(engine, locked, 'wrong')),
        { code: 4, message: 'This PDF is password-protected.' },
        'wrong password',
      );
      const unlocked = openPdfiumDocument(engine, locked, 'user-secret');
      expectEqual(pageCount(unlocked), 7, 'pages with the right password');
      closePdfiumDocument(unlocked);
      const code = openError(() => openPdfiumDocument(engine, garbage))?.code;
      expectTrue(code === 2 || code === 3, `garbage gives code 2 or 3, got ${code}`);
    });
  },

  async pdfiumSaveAndPageOperations() {
    const bytes = await fixtureBytes('plain.pdf');
    const saved = await runPdfiumTask((engine) => {
      const source = openPdfiumDocument(engine, bytes);
      const resaved = savePdfiumDocument(source);
      const target = createEmptyDocument(engine);
      try {
        expectTrue(importPage(target, source, 3, 0), 'page 3 imported');
        expectTrue(createPage(target, 1, 200, 300), 'blank page created');
        expectTrue(setPageRotation(target, 0, 1), 'page rotated');
        expectEqual(
          readPageInfo(target, 0),
          { width: 792, height: 612, rotation: 1 },
          'rotated imported page',
        );
        expectEqual(readPageInfo(target, 1), { width: 200, height: 300, rotation: 0 }, 'blank page');
        return { resaved, built: savePdfiumDocument(target) };
      } finally {
        closePdfiumDocument(target);
        closePdfiumDocument(source);
      }
    });
    await runPdfiumTask((engine) => {
      for (const [bytesOut, pages] of [
        [saved.resaved, 7],
        [saved.built, 2],
      ] as const) {
        const reopened = openPdfiumDocument(engine, bytesOut);
        expectEqual(pageCount(reopened), pages, 'pages after saving');
        closePdfiumDocument(reopened);
      }
    });
  },

  async pdfjsReadsCjkTextWithCmaps() {
    const file = await fixture('cjk-text.pdf');
    const cached = await readFileBytes(file);
    const length = cached.byteLength;
    const document = await pdfDocumentManager.createDocument(cached);
    try {
      const page = await document.getPage(1);
      const content = await page.getTextContent();
      const text = content.items.map((item) => ('str' in item ? item.str : '')).join('');
      expectEqual(text, '日本語', 'text of the CJK page');
    } finally {
      await pdfDocumentManager.destroyDocument(document);
    }
    expectEqual(cached.byteLength, length, 'cached buffer length after PDF.js opened it');
  },

  async passwordCheckWithPdfjs() {
    expectEqual(await isPdfPasswordProtected(await fixture('user-password.pdf')), true, 'user password');
    expectEqual(
      await isPdfPasswordProtected(await fixture('owner-restricted.pdf')),
      false,
      'owner-only restrictions',
    );
    expectEqual(await isPdfPasswordProtected(await fixture('plain.pdf')), false, 'plain');
  },

  async metadataOfRotatedAndProtectedFiles() {
    const pair = await generateThumbnailPairWithMetadata(await fixture('rotated.pdf'));
    const unrotated = await imageSize(pair.unrotated.thumbnail);
    const rotated = await imageSize(pair.rotated.thumbnail);
    expectEqual(unrotated, { width: 612, height: 792 }, 'unrotated thumbnail');
    expectEqual(rotated, { width: 792, height: 612 }, 'rotated thumbnail');
    expectEqual(pair.rotated.pageRotations, [90], 'rotations');
    expectEqual(pair.rotated.pageDimensions, [{ width: 792, height: 612 }], 'page sizes as displayed');

    const locked = await generateThumbnailWithMetadata(await fixture('user-password.pdf'));
    expectEqual(
      [locked.isEncrypted, locked.thumbnail, locked.pageCount],
      [true, '', 1],
      'user-password file',
    );
    const restricted = await generateProcessedFileMetadata(await fixture('owner-restricted.pdf'));
    expectEqual([restricted?.isEncrypted, restricted?.totalPages], [undefined, 7], 'owner-only file');
    expectTrue(
      Boolean(restricted?.thumbnailUrl.startsWith('data:image/')),
      'owner-only file has a thumbnail',
    );
  },

  async largePdfReadsOnlyItsHead() {
    const file = await hugePdf();
    const { result, bytesRead } = await countBytesRead(() => generateThumbnailPairWithMetadata(file));
    expectTrue(result.rotated.thumbnail.startsWith('data:image/'), 'large PDF has a thumbnail');
    expectEqual(result.rotated.pageCount, 7, 'page count from the head');
    expectEqual(result.rotated.pageDimensions, [{ width: 612, height: 792 }], 'only page 1 has a size');
    expectTrue(bytesRead <= 2 * 1024 * 1024 + 128 * 1024, `read ${bytesRead} bytes`);
    return { bytesRead };
  },

  async exifTurnedImageThumbnail() {
    const thumbnail = await generateImageThumbnail(await turnedJpeg(), 320);
    expectEqual(await imageSize(thumbnail), { width: 240, height: 320 }, 'thumbnail of EXIF 6 JPEG');
  },

  async addedFilesGetTheirThumbnails() {
    const store = new FileStateStore();
    const actions = createFileActions({
      store,
      files: new Map(),
      storage: null,
      consumeStorage: new FileStorage(),
      lifecycle: new FileLifecycle(),
      hydration: new HydrationQueue(2),
      lock: new FifoLock(),
      bumpRevision: () => undefined,
      confirmLargeArchive: () => Promise.resolve(true),
      promptSuppressed: new Set(),
      openUnlockPrompt: () => undefined,
    });
    const notes = new File(['PK'], 'notes.docx', {
      type: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
    });
    const [image, document] = await actions.addFiles([await turnedJpeg(), notes]);
    const stubOf = (id: string) => store.getState().files.byId[id];
    const deadline = Date.now() + 20_000;
    while (!stubOf(image!.fileId)?.thumbnailUrl && Date.now() < deadline)
      await new Promise((resolve) => setTimeout(resolve, 50));
    const thumbnail = stubOf(image!.fileId)?.thumbnailUrl;
    expectTrue(Boolean(thumbnail), 'the image got no thumbnail');
    expectEqual(
      await imageSize(thumbnail!),
      { width: 240, height: 320 },
      'thumbnail of an added EXIF 6 JPEG',
    );
    // A kind without a picture keeps none: views show its type.
    expectEqual(stubOf(document!.fileId)?.thumbnailUrl ?? null, null, 'thumbnail of a DOCX');
  },

  async pageThumbnailServiceRendersChosenPages() {
    const service = new PageThumbnailService();
    const bytes = await fixtureBytes('plain.pdf');
    const progress: number[] = [];
    const results = await service.generateThumbnails('plain', bytes, [3, 6, 7], { scale: 0.5 }, (event) =>
      progress.push(event.completed),
    );
    expectEqual(
      results.map((result) => [result.pageNumber, result.success]),
      [
        [3, true],
        [6, true],
        [7, true],
      ],
      'rendered pages',
    );
    expectEqual(progress, [3], 'progress after the group of 3');
    expectEqual(
      await imageSize(results[0]!.thumbnail),
      { width: 306, height: 396 },
      'page size at scale 0.5',
    );
    expectEqual(service.openDocumentCount, 0, 'documents closed after use');
  },
};
