// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { buildPdf } from '../testing/buildPdf';
import { qpdfEncrypt } from '../testing/qpdf';
import type { EditorDocument } from './editorDocument';
import {
  loadDocument,
  populateOnFirstView,
  type EditorLoadStore,
  type LoadProgress,
} from './progressiveLoader';
import type { PageSummary } from './snapshot';

// The real engine under a loaded machine: generous time per test, never a fixed wait.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

function fakeStore() {
  let token = 0;
  const log = {
    stages: [] as string[],
    pages: [] as PageSummary[],
    document: null as EditorDocument | null,
    error: null as string | null,
    password: null as null | [string, boolean],
    loading: false,
  };
  const store: EditorLoadStore = {
    groupingMode: 'auto',
    beginLoad: () => ++token,
    isCurrentLoad: (t) => t === token,
    setLoading: (on) => (log.loading = on),
    setProgress: (progress: LoadProgress | null) => progress && log.stages.push(progress.stage),
    setDocument: (document) => (log.document = document),
    publishPages: (pages) => (log.pages = pages),
    setPasswordRequired: (name, retried) => (log.password = [name, retried]),
    setError: (message) => (log.error = message),
  };
  return { store, log };
}

const file = (name: string, bytes: Uint8Array) => ({
  name,
  arrayBuffer: async () => bytes.slice().buffer as ArrayBuffer,
});

describe('progressive loading', () => {
  it('reads the first five pages and summarises the rest by size only', async () => {
    const bytes = await buildPdf(
      Array.from({ length: 7 }, (_, i) => ({ texts: [{ text: `Page ${i + 1}`, x: 72, y: 700 }] })),
    );
    const { store, log } = fakeStore();
    await loadDocument(store, engine, file('seven.pdf', bytes));
    expect(log.stages).toEqual([
      'Reading seven.pdf',
      'Parsing PDF',
      ...[1, 2, 3, 4, 5].map((i) => `Reading page ${i} of 7`),
      'Ready',
    ]);
    expect(log.pages.map((page) => page.runs.map((run) => run.text).join())).toEqual([
      'Page 1',
      'Page 2',
      'Page 3',
      'Page 4',
      'Page 5',
      '',
      '',
    ]);
    expect(log.pages[6]?.width).toBe(612);
    expect(log.loading).toBe(false);
    const document = log.document as EditorDocument;
    expect(populateOnFirstView(document, 6, 'auto').runs[0]?.text).toBe('Page 7');
    document.dispose();
  });

  it('asks for a password, and says when the one given was wrong', async () => {
    const encrypted = await qpdfEncrypt(
      await buildPdf([{ texts: [{ text: 'Secret', x: 72, y: 700 }] }]),
      'open-sesame',
    );
    if (!encrypted) return;
    const missing = fakeStore();
    await loadDocument(missing.store, engine, file('locked.pdf', encrypted));
    expect(missing.log.password).toEqual(['locked.pdf', false]);
    const wrong = fakeStore();
    await loadDocument(wrong.store, engine, file('locked.pdf', encrypted), 'guess');
    expect(wrong.log.password).toEqual(['locked.pdf', true]);
    const right = fakeStore();
    await loadDocument(right.store, engine, file('locked.pdf', encrypted), 'open-sesame');
    expect(right.log.pages[0]?.runs[0]?.text).toBe('Secret');
    right.log.document?.dispose();
  });

  it('turns an unreadable file into the store error and a stale load into nothing', async () => {
    const broken = fakeStore();
    await loadDocument(broken.store, engine, file('bad.pdf', new TextEncoder().encode('nope')));
    expect(broken.log.error).toBe('File not in PDF format or corrupted');

    const overtaken = fakeStore();
    const first = loadDocument(overtaken.store, engine, file('a.pdf', await buildPdf([{ texts: [] }])));
    overtaken.store.beginLoad();
    await first;
    expect(overtaken.log.document).toBeNull();
    expect(overtaken.log.pages).toEqual([]);
  });
});
