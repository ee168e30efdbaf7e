// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { latin1ToBytes } from '../pdfRaw/latin1';
import { classicPdf, stream, type RawObject } from '../testing/assemblePdf';
import { EditorDocument } from './editorDocument';
import { loadDocument, type EditorLoadStore } from './progressiveLoader';
import { summarisePage, type PageSummary } from './snapshot';

// The real engine under a loaded machine: generous time per test, never a fixed wait.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

/**
 * Page dictionary entries besides /Type, /Parent and /Contents; the page tree's root
 * hands down a media box of 300 × 400 and a quarter turn unless a page says otherwise.
 */
const PAGES: [string, string][] = [
  ['inherits box and turn', ''],
  ['own box, no turn', '/MediaBox [0 0 612 792] /Rotate 0'],
  ['crop box offset from the origin', '/CropBox [50 60 250 360]'],
  ['crop box reaching past the media box', '/CropBox [-20 -20 200 500] /Rotate 180'],
  ['crop box through a reference', '/CropBox 20 0 R /Rotate 270'],
  ['turn through a reference, negative', '/Rotate 21 0 R'],
  ['turn that is no quarter', '/Rotate 45'],
  ['box corners given in reverse', '/MediaBox [612 792 0 0] /Rotate 0'],
  ['crop box outside the media box', '/CropBox [1000 1000 1100 1100]'],
  ['empty crop box', '/CropBox [0 0 0 0]'],
  ['media box too short', '/MediaBox [0 0 612] /Rotate 0'],
  ['media box too long', '/MediaBox [0 0 500 500 9] /Rotate 0'],
  ['crop box with a name for a corner', '/CropBox [/Left 20 250 380]'],
];

function pageTree(): Uint8Array {
  const kids = PAGES.map((_, at) => `${100 + at} 0 R`).join(' ');
  const objects: RawObject[] = [
    { num: 1, body: '<< /Type /Catalog /Pages 2 0 R >>' },
    {
      num: 2,
      body: `<< /Type /Pages /Kids [${kids}] /Count ${PAGES.length} /MediaBox [0 0 300 400] /Rotate 90 >>`,
    },
    { num: 4, body: stream('BT /F1 12 Tf 20 100 Td (Hello) Tj ET') },
    { num: 5, body: '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>' },
    { num: 20, body: '[10 20 210 320]' },
    { num: 21, body: '-90' },
    ...PAGES.map(([, entries], at) => ({
      num: 100 + at,
      body: `<< /Type /Page /Parent 2 0 R ${entries} /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>`,
    })),
  ];
  return latin1ToBytes(classicPdf(objects));
}

const geometryOf = (summary: Pick<PageSummary, 'width' | 'height' | 'display'>) => ({
  width: summary.width,
  height: summary.height,
  display: summary.display,
});

describe('pages not read yet', () => {
  it('get the size and display transform the engine gives them once loaded, without loading them', () => {
    const document = EditorDocument.open(engine, pageTree());
    try {
      const read = PAGES.map((_, at) => document.unreadPageGeometry(at));
      expect(document.loadedPages()).toEqual([]);
      PAGES.forEach(([name], at) => {
        const fromFile = read[at];
        const loaded = geometryOf(summarisePage(document.page(at)));
        // Where the file cannot say what the engine would, the page is loaded instead.
        if (fromFile)
          expect({ name, ...geometryOf({ ...fromFile, display: fromFile.display.toData() }) }).toEqual({
            name,
            ...loaded,
          });
      });
      expect(read.map((geometry) => geometry === null)).toEqual(
        PAGES.map(([name]) => name === 'crop box outside the media box'),
      );
      expect(document.unreadPageGeometry(0)).toBeNull();
    } finally {
      document.dispose();
    }
  });

  it('are read by loading them when the file cannot be read through its cross-reference data', () => {
    const broken = new TextDecoder('latin1')
      .decode(pageTree())
      .replace(/\n(\d{10}) 00000 n /g, '\n0000000009 00000 n ');
    const document = EditorDocument.open(engine, latin1ToBytes(broken));
    try {
      expect(document.pageCount).toBe(PAGES.length);
      expect(PAGES.map((_, at) => document.unreadPageGeometry(at))).toEqual(PAGES.map(() => null));
    } finally {
      document.dispose();
    }
  });

  it('leave the loader with five pages in the engine and the same summaries as loading all', async () => {
    let token = 0;
    const published: { pages: PageSummary[]; document: EditorDocument | null } = {
      pages: [],
      document: null,
    };
    const store: EditorLoadStore = {
      groupingMode: 'auto',
      beginLoad: () => ++token,
      isCurrentLoad: (t) => t === token,
      setLoading: () => undefined,
      setProgress: () => undefined,
      setDocument: (document) => (published.document = document),
      publishPages: (pages) => (published.pages = pages),
      setPasswordRequired: () => undefined,
      setError: (message) => {
        throw new Error(message);
      },
    };
    const bytes = pageTree();
    await loadDocument(store, engine, { name: 'tree.pdf', arrayBuffer: async () => bytes.slice().buffer });
    const document = published.document as EditorDocument;
    try {
      // The first five read, and the one page whose crop box misses its media box.
      expect(document.loadedPages().map((page) => page.index)).toEqual([0, 1, 2, 3, 4, 8]);
      const reference = EditorDocument.open(engine, bytes);
      try {
        expect(published.pages.map(geometryOf)).toEqual(
          PAGES.map((_, at) => geometryOf(summarisePage(reference.page(at)))),
        );
        expect(published.pages.map((page) => page.revision)).toEqual(PAGES.map(() => 0));
      } finally {
        reference.dispose();
      }
    } finally {
      document.dispose();
    }
  });
});
