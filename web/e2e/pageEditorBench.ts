// Timings for the page editor benchmarks (bench/page_editor_bench.mjs): saving an
// edit set of a 300-page file through the editor's state and builder, against the
// same page lists built directly with PDFium in the same page; and the baseline of
// the thumbnail figure, the page-thumbnail service rendering pages alone.
import { PDFDocument, StandardFonts } from 'pdf-lib';

import {
  closePdfiumDocument,
  createEmptyDocument,
  createPage,
  importPagesByIndex,
  openPdfiumDocument,
  pageCount,
  runPdfiumTask,
  savePdfiumDocument,
  setPageRotation,
} from '../src/engines';
import { pageThumbnailService } from '../src/files/thumbnails/PageThumbnailService';
import { buildTrackPdf } from '../src/pageEditor/build/buildTrack';
import { EXPORT_BLANK_SIZE } from '../src/pageEditor/build/trackPlan';
import { editorReducer, initialEditorState } from '../src/pageEditor/state/reducer';
import type { EditorAction, EditorPage, EditorState } from '../src/pageEditor/state/types';
import { compare } from './engineBench';

async function sharedResourcePdf(pages: number): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.TimesRoman);
  const canvas = new OffscreenCanvas(256, 256);
  const context = canvas.getContext('2d')!;
  const gradient = context.createLinearGradient(0, 0, 256, 256);
  gradient.addColorStop(0, '#1c4e80');
  gradient.addColorStop(1, '#ea6a47');
  context.fillStyle = gradient;
  context.fillRect(0, 0, 256, 256);
  const png = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer());
  const image = await document.embedPng(png);
  for (let index = 0; index < pages; index += 1) {
    const page = document.addPage([612, 792]);
    page.drawImage(image, { x: 100, y: 300, width: 300, height: 300 });
    page.drawText(`Page ${index + 1}`, { x: 72, y: 720, size: 24, font });
  }
  return document.save();
}

/** Every third page turned, 10 deleted, 20 moved to the front, 5 blanks, a split at 150. */
function editSet(pages: number): EditorState {
  const sizes = Array.from({ length: pages }, () => ({ rotation: 0, width: 612, height: 792 }));
  let state = editorReducer(initialEditorState(), {
    type: 'sync',
    sources: [{ status: 'ready', fileId: 'doc', name: 'doc.pdf', contentKey: '1:1', pages: sizes }],
  });
  const ids = () => state.present.tracks.doc!.pages.map((page) => page.id);
  const all = ids();
  const actions: EditorAction[] = [
    { type: 'rotate', pageIds: all.filter((_, index) => index % 3 === 0), delta: 90 },
    { type: 'delete', pageIds: all.slice(40, 50) },
    { type: 'move', pageIds: all.slice(200, 220), targetFileId: 'doc', beforePageId: all[0]! },
  ];
  for (const action of actions) state = editorReducer(state, action);
  for (const at of [5, 60, 120, 180, 240]) {
    state = editorReducer(state, { type: 'insertBlank', fileId: 'doc', beforePageId: ids()[at]! });
  }
  return editorReducer(state, { type: 'split', fileId: 'doc', startPageId: ids()[150]! });
}

/** The baseline: the pages imported in their final order in one call, blanks added in place, turned, saved. */
function directBuild(bytes: Uint8Array, pages: readonly EditorPage[]): Promise<Uint8Array> {
  return runPdfiumTask((engine) => {
    const source = openPdfiumDocument(engine, bytes);
    const output = createEmptyDocument(engine);
    try {
      const sourcePages = pages.filter((page) => page.kind === 'source');
      importPagesByIndex(
        output,
        source,
        sourcePages.map((page) => page.sourcePageNumber! - 1),
        0,
      );
      pages.forEach((page, index) => {
        if (page.kind === 'blank')
          createPage(output, index, EXPORT_BLANK_SIZE.width, EXPORT_BLANK_SIZE.height);
      });
      if (pageCount(output) !== pages.length) throw new Error('direct build lost pages');
      pages.forEach((page, index) => setPageRotation(output, index, page.rotation / 90));
      return savePdfiumDocument(output);
    } finally {
      closePdfiumDocument(output);
      closePdfiumDocument(source);
    }
  });
}

export async function benchPageEditorSave(pages = 300, runs = 5) {
  const bytes = await sharedResourcePdf(pages);
  const state = editSet(pages);
  const tracks = state.present.order.map((id) => state.present.tracks[id]!.pages);
  let editorBytes = 0;
  let directBytes = 0;
  const timing = await compare(
    runs,
    async () => {
      directBytes = 0;
      for (const track of tracks) directBytes += (await directBuild(bytes, track)).byteLength;
    },
    async () => {
      editorBytes = 0;
      for (const track of tracks) editorBytes += (await buildTrackPdf(track, async () => bytes)).byteLength;
    },
  );
  return {
    ...timing,
    sourceBytes: bytes.byteLength,
    editorBytes,
    directBytes,
    sizeRatio: Math.round((editorBytes / directBytes) * 100) / 100,
  };
}

/** The benchmark's document, for the page editor in the application to open. */
export async function pageEditorBenchDocument(pages = 300): Promise<string> {
  const bytes = await sharedResourcePdf(pages);
  let binary = '';
  for (let index = 0; index < bytes.length; index += 0x8000)
    binary += String.fromCharCode(...bytes.subarray(index, index + 0x8000));
  return btoa(binary);
}

let thumbnailRun = 0;

/** Milliseconds for the page-thumbnail service to render the first `count` pages, as the editor asks for them. */
export async function benchServiceThumbnails(base64: string, count: number): Promise<number> {
  const bytes = Uint8Array.from(atob(base64), (char) => char.charCodeAt(0));
  const pages = Array.from({ length: count }, (_, index) => index + 1);
  pageThumbnailService.clearCache();
  pageThumbnailService.clearPDFCache();
  const started = performance.now();
  const results = await pageThumbnailService.generateThumbnails(
    `bench-${++thumbnailRun}`,
    bytes.slice().buffer,
    pages,
    { scale: 1, quality: 0.8 },
  );
  // Shown as the tiles show them: decoded pictures.
  await Promise.all(
    results.map(async (result) => {
      if (!result.success || !result.thumbnail) throw new Error(`page ${result.pageNumber} failed`);
      const image = new Image();
      image.src = result.thumbnail;
      await image.decode();
    }),
  );
  return performance.now() - started;
}
