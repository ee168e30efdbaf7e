// @vitest-environment node
import fontkit from '@pdf-lib/fontkit';
import { PDFDocument } from 'pdf-lib';
import { beforeAll, describe, expect, it, vi } from 'vitest';

import { openForEdit } from '../commands/openForEdit';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { snapshotRun, type PageSummary, type RunSnapshot } from '../model/snapshot';
import { buildPdf } from '../testing/buildPdf';
import { embeddedFontPdf } from '../testing/embeddedFontPdf';
import { LIBERATION_SANS, readLocalFile } from '../testing/nodeFiles';
import {
  coverageReader,
  documentFonts,
  fontNote,
  fontStatus,
  fontsSummary,
  glyphList,
  missingBasic,
  type FontCoverage,
} from './fontReport';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const run = (fontId: string, extra: Partial<RunSnapshot> = {}): RunSnapshot => ({
  id: fontId,
  pageIndex: 0,
  bounds: { x: 0, y: 0, width: 10, height: 10 },
  matrix: { a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 },
  text: 'x',
  fontId,
  fontSize: 12,
  fill: { r: 0, g: 0, b: 0, a: 255 },
  ...extra,
});

const page = (index: number, runs: RunSnapshot[]) => ({ pageIndex: index, runs }) as unknown as PageSummary;

describe('font status', () => {
  it.each([
    ['base14:Courier-Bold', false, 'standard'],
    ['pdf:1:ABCDEF+ArialMT', true, 'standard'],
    ['pdf:1:Times New Roman', false, 'standard'],
    ['pdf:1:Courier_New-BoldItalic', false, 'standard'],
    ['pdf:1:HelveticaNeue-Light', true, 'subset'],
    ['pdf:1:Arial-Black', false, 'embedded'],
    ['pdf:1:ArialNarrow', false, 'embedded'],
    ['pdf:1:Garamond', true, 'subset'],
    ['device:Liberation Sans', false, 'embedded'],
  ] as const)('%s (subset %s) is %s', (fontId, subset, status) => {
    expect(fontStatus(fontId, subset)).toBe(status);
  });
});

describe('coverage', () => {
  it('names the letters and digits a cmap lacks, twelve at most with the rest counted', () => {
    const cmap = new Map([...'0123456789abc'].map((c) => [c.codePointAt(0)!, 1]));
    const missing = missingBasic(cmap);
    expect(missing.slice(0, 3)).toEqual(['A', 'B', 'C']);
    expect(missing).toHaveLength(49);
    expect(glyphList(missing, 12)).toBe('A B C D E F G H I J K L +37');
    expect(glyphList(['Q', 'z'], 12)).toBe('Q z');
  });

  const coverage: Record<string, FontCoverage> = {
    'pdf:1:Gappy': { program: true, missing: ['A', 'B', 'C', 'D', 'E', 'F', 'G'] },
    'pdf:2:Opaque': { program: true, missing: null },
    'pdf:3:Full': { program: true, missing: [] },
  };
  const read = (fontId: string) => coverage[fontId] ?? { program: false, missing: null };

  it('lists each font once per name and status with its pages, and sums up the gaps', () => {
    const pages = [
      page(0, [run('pdf:1:Gappy', { fontSubset: true }), run('base14:Helvetica')]),
      page(1, [run('pdf:1:Gappy', { fontSubset: true }), run('pdf:3:Full'), run('pdf:1:Gappy')]),
      page(2, [run('pdf:2:Opaque')]),
    ];
    const fonts = documentFonts(pages, read);
    expect(fonts.map((f) => [f.name, f.status, f.pages.join(',')])).toEqual([
      ['Full', 'embedded', '2'],
      ['Gappy', 'subset', '1,2'],
      ['Gappy', 'embedded', '2'],
      ['Helvetica', 'standard', '1'],
      ['Opaque', 'embedded', '3'],
    ]);
    expect(fontsSummary(fonts)).toEqual({ kind: 'gaps', count: 2 });
    expect(fontsSummary(fonts.filter((f) => f.name !== 'Gappy'))).toEqual({ kind: 'embedded' });
    expect(fontsSummary(fonts.filter((f) => f.name === 'Full'))).toEqual({ kind: 'complete' });
  });

  it.each([
    ['a scanned run', run('pdf:1:Gappy', { renderMode: 3 }), { kind: 'scanned' }],
    ['a font with gaps', run('pdf:1:Gappy'), { kind: 'gaps', name: 'Gappy', glyphs: 'A B C D E F' }],
    ['an embedded font of unknown coverage', run('pdf:2:Opaque'), { kind: 'unknown' }],
    ['a complete font', run('pdf:3:Full'), null],
    ['a built-in face', run('base14:Times-Roman'), null],
  ])('the note for %s', (_, selected, note) => {
    expect(fontNote(selected, read)).toEqual(note);
  });
});

describe('coverage read from the engine', () => {
  let engine: PdfiumEngine;
  let liberation: Uint8Array | null;
  beforeAll(async () => {
    engine = await loadTestEngine();
    liberation = await readLocalFile(LIBERATION_SANS);
  });

  const readFirstRun = (bytes: Uint8Array) => {
    const { document, page, writer } = openForEdit(engine, bytes);
    const coverage = coverageReader(document, writer)(page.runs[0]!.fontId);
    const note = fontNote(snapshotRun(page.runs[0]!), coverageReader(document, writer));
    document.dispose();
    return { coverage, note };
  };

  it('a whole embedded font covers every letter; a built-in face has no program', async () => {
    if (!liberation) return;
    const whole = readFirstRun(await embeddedFontPdf(engine, liberation, [{ text: 'Hello', x: 20, y: 100 }]));
    expect(whole).toEqual({ coverage: { program: true, missing: [] }, note: null });
    const plain = readFirstRun(await buildPdf([{ texts: [{ text: 'Hello', x: 20, y: 100 }] }]));
    expect(plain).toEqual({ coverage: { program: false, missing: null }, note: null });
  });

  it('a subset without a cmap is embedded with unknown coverage', async () => {
    if (!liberation) return;
    const pdf = await PDFDocument.create();
    pdf.registerFontkit(fontkit);
    const font = await pdf.embedFont(liberation, { subset: true });
    pdf.addPage([300, 200]).drawText('Hello', { x: 20, y: 100, size: 12, font });
    expect(readFirstRun(await pdf.save())).toEqual({
      coverage: { program: true, missing: null },
      note: { kind: 'unknown' },
    });
  });
});
