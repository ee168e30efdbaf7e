// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { buildPdf, helveticaWidth } from '../testing/buildPdf';
import { EditorDocument } from './editorDocument';
import { EditorOpenError } from './openErrors';
import { populate } from './populate';
import { leafObjects, type TextRun } from './types';

// The real engine under a loaded machine: generous time per test, never a fixed wait.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

async function openPage(spec: Parameters<typeof buildPdf>[0][number], grouping: 'auto' | 'line' = 'auto') {
  const document = EditorDocument.open(engine, await buildPdf([spec]));
  const page = document.page(0);
  populate(document, page, grouping);
  return { document, page };
}

describe('page population on the real engine', () => {
  it('merges two pieces of one line with one space and knows where each character lies', async () => {
    const width = await helveticaWidth('Hello', 12);
    const { document, page } = await openPage({
      texts: [
        { text: 'Hello', x: 72, y: 700 },
        { text: 'world', x: 72 + width + 3.6, y: 700 },
      ],
    });
    expect(page.runs).toHaveLength(1);
    const run = page.runs[0] as TextRun;
    expect(run.text).toBe('Hello world');
    expect(run.id).toBe('p0-t0');
    expect(run.fontSize).toBeCloseTo(12);
    expect(run.fontId).toMatch(/^pdf:\d+:Helvetica$/);
    expect(run.matrix.e).toBeCloseTo(72);
    expect(run.matrix.f).toBeCloseTo(700);
    expect(leafObjects(run)).toHaveLength(2);
    expect(run.charStartsX[0]).toBeCloseTo(72, 0);
    expect(run.charStartsX[6]).toBeCloseTo(72 + width + 3.6, 0);
    expect(Number.isNaN(run.charStartsX[5] as number)).toBe(true);
    document.dispose();
    document.dispose();
  });

  it('groups a paragraph in "auto" mode and keeps lines apart in "line" mode', async () => {
    const texts = ['First line', 'Second line', 'Third line'].map((text, i) => ({
      text,
      x: 72,
      y: 700 - i * 14,
    }));
    const auto = await openPage({ texts });
    expect(auto.page.runs.map((run) => run.text)).toEqual(['First line\nSecond line\nThird line']);
    expect(auto.page.runs[0]?.paragraphLineHeight).toBeCloseTo(14);
    const line = await openPage({ texts }, 'line');
    expect(line.page.runs.map((run) => run.text)).toEqual(['First line', 'Second line', 'Third line']);
    auto.document.dispose();
    line.document.dispose();
  });

  it('reads text inside a form XObject with the form matrix composed and a nested id', async () => {
    const { document, page } = await openPage({
      texts: [{ text: 'Outside', x: 72, y: 700 }],
      formTexts: { texts: [{ text: 'Inside', x: 10, y: 20 }], x: 100, y: 300 },
    });
    const inside = page.runs.find((run) => run.text === 'Inside') as TextRun;
    expect(inside.containerPtr).not.toBe(0);
    expect(inside.topLevelContainerPtr).toBe(inside.containerPtr);
    expect(inside.id).toMatch(/^p0-t\d+-\d+$/);
    expect(inside.matrix.e).toBeCloseTo(110);
    expect(inside.matrix.f).toBeCloseTo(320);
    expect(inside.bounds.x).toBeGreaterThan(105);
    document.dispose();
  });

  it('builds the display transform from the rotation and an offset crop box', async () => {
    const { document, page } = await openPage({
      rotate: 90,
      cropBox: [50, 60, 300, 400],
      texts: [{ text: 'x', x: 100, y: 100 }],
    });
    const { display } = page;
    expect(display.rotate).toBe(1);
    expect(display.apply(50, 60)).toEqual({ x: 0, y: 300 });
    expect(display.apply(50, 460)).toEqual({ x: 400, y: 300 });
    expect([display.displayWidth, display.displayHeight]).toEqual([400, 300]);
    document.dispose();
  });

  it('finds shapes and fills but not a page-covering background', async () => {
    const small = await openPage({ rect: { x: 100, y: 100, width: 50, height: 40, colour: [1, 0, 0] } });
    expect(small.page.shapes).toHaveLength(1);
    expect(small.page.fills).toHaveLength(1);
    expect(small.page.fills[0]?.colour).toMatchObject({ r: 255, g: 0, b: 0 });
    const full = await openPage({ rect: { x: 0, y: 0, width: 612, height: 792, colour: [0.9, 0.9, 0.9] } });
    expect(full.page.shapes).toHaveLength(0);
    expect(full.page.rules).toHaveLength(0);
    small.document.dispose();
    full.document.dispose();
  });

  it('reports the engine error text for a file that is not a PDF, and a missing page', async () => {
    expect(() => EditorDocument.open(engine, new TextEncoder().encode('not a pdf at all'))).toThrow(
      EditorOpenError,
    );
    const { document } = await openPage({ texts: [] });
    expect(() => document.page(3)).toThrow('EditorDocument: failed to load page 3');
    document.dispose();
  });
});
