// @vitest-environment node
import { createHash } from 'node:crypto';

import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { classicPdf, stream } from '../testing/assemblePdf';
import { latin1ToBytes } from '../pdfRaw/latin1';
import { readLocalFile } from '../testing/nodeFiles';
import { EditorDocument } from './editorDocument';
import { populate } from './populate';
import type { GroupingMode } from './types';

// The page read pinned on typeset and hand-built pages: every field of every run
// (texts, grouping, character positions and spacing, fonts, colours, marks), image,
// shape, rule and fill, in both grouping modes. Reading pages is tuned for speed, and
// a faster read must give exactly this model.

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

const fixture = (folder: string, name: string) =>
  new URL(`../../../../testing/fixtures/${folder}/${name}`, import.meta.url).pathname;

const FILES: [string, string][] = [
  ['text-editor', 'typeset.pdf'],
  ['text-editor', 'subset-serif.pdf'],
  ['text-editor', 'hello.pdf'],
  ['text-editor', 'scan-ocr.pdf'],
  ['pdf', 'plain.pdf'],
  ['pdf', 'cjk-text.pdf'],
  ['pdf', 'rotated.pdf'],
];

const FONT =
  '/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> /F2 << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >> >>';

/**
 * Text set the ways a file can set it: character and word spacing, horizontal scaling,
 * kerned arrays, rotated and skewed matrices, stroked and invisible render modes, colour,
 * marked content, a form object, and the rules and fills tables are found from.
 */
function handBuiltPage(): Uint8Array {
  const content = [
    'BT /F1 12 Tf 40 560 Td (Plain words set with Tj) Tj ET',
    'BT /F1 11 Tf 2 Tc 40 540 Td (Spaced out letters) Tj ET',
    'BT /F2 12 Tf 3 Tw 40 520 Td (Words with word spacing) Tj ET',
    'BT /F2 12 Tf -0.8 Tc 300 560 Td (Letters drawn tighter) Tj ET',
    'BT /F1 9 Tf 30 Tc 300 540 Td (Wide) Tj ET',
    'BT /F2 12 Tf 80 Tz 40 500 Td (Condensed text) Tj ET',
    'BT /F2 12 Tf 40 480 Td [(K) 40 (erned) -250 (arr) 15 (ay)] TJ ET',
    'BT /F1 10 Tf 0.7071 0.7071 -0.7071 0.7071 300 300 Tm (Turned by forty-five) Tj ET',
    'BT /F1 10 Tf 0 1 -1 0 520 100 Tm (Running upwards) Tj ET',
    'BT /F1 10 Tf 1 0 0.3 1 40 440 Tm (Slanted by skew) Tj ET',
    'BT 1 Tr 0.5 w 0 0 1 RG /F1 14 Tf 40 410 Td (Outlined blue) Tj ET',
    'BT 3 Tr /F1 9 Tf 40 395 Td (Invisible layer) Tj ET',
    '1 0 0 rg BT /F2 12 Tf 40 375 Td (Red words) Tj ET 0 g',
    '/P << /MCID 0 >> BDC BT /F1 12 Tf 40 355 Td (Tagged line) Tj ET EMC',
    '/Artifact BMC BT /F1 8 Tf 40 20 Td (Page footer) Tj ET EMC',
    'BT /F1 12 Tf 40 330 Td (First line of two) Tj 0 -14 Td (second line of two) Tj ET',
    'q 1 0 0 1 300 150 cm /X1 Do Q',
    '0.5 w 40 300 m 400 300 l S',
    '0.9 0.9 0.2 rg 40 200 150 60 re f',
    '40 120 m 200 120 l 200 180 l 40 180 l h S',
  ].join('\n');
  const form = 'BT /F1 10 Tf 5 5 Td (Inside a form) Tj ET';
  return latin1ToBytes(
    classicPdf([
      { num: 1, body: '<< /Type /Catalog /Pages 2 0 R >>' },
      { num: 2, body: '<< /Type /Pages /Kids [3 0 R] /Count 1 >>' },
      {
        num: 3,
        body: `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 600] /Contents 4 0 R /Resources << ${FONT} /XObject << /X1 5 0 R >> >> >>`,
      },
      { num: 4, body: stream(content) },
      {
        num: 5,
        body: stream(form, `/Type /XObject /Subtype /Form /BBox [0 0 200 40] /Resources << ${FONT} >>`),
      },
    ]),
  );
}

/**
 * The page model as plain data with engine pointers and font handles replaced by the
 * order they are first met, which is the same from run to run.
 */
function normalised(value: unknown, ids: Map<number, number>): unknown {
  const id = (pointer: number) => {
    if (!pointer) return 0;
    if (!ids.has(pointer)) ids.set(pointer, ids.size + 1);
    return `#${ids.get(pointer)}`;
  };
  const walk = (item: unknown, key: string): unknown => {
    if (typeof item === 'number') {
      if (/(Ptrs?|Containers)$/.test(key)) return id(item);
      return Number.isFinite(item) ? Number(item.toPrecision(12)) : String(item);
    }
    if (typeof item === 'string' && /^fontId$/.test(key))
      return item.replace(/^pdf:(\d+):/, (_, handle: string) => `pdf:${id(Number(handle))}:`);
    if (typeof item === 'string' && key === 'charPositionsKey') {
      const [text, fontId, size] = item.split('\u0000');
      return [text, walk(fontId, 'fontId'), size].join('\u0000');
    }
    if (Array.isArray(item)) return item.map((entry) => walk(entry, key));
    if (item && typeof item === 'object')
      return Object.fromEntries(Object.entries(item).map(([name, entry]) => [name, walk(entry, name)]));
    return item;
  };
  return walk(value, '');
}

function readAll(bytes: Uint8Array, mode: GroupingMode) {
  const document = EditorDocument.open(engine, bytes);
  try {
    const ids = new Map<number, number>();
    return Array.from({ length: document.pageCount }, (_, index) => {
      const page = document.page(index);
      populate(document, page, mode);
      const model = normalised(
        {
          runs: page.runs,
          images: page.images,
          shapes: page.shapes,
          rules: page.rules,
          fills: page.fills,
          annotations: page.annotations,
          paintsShadings: page.paintsShadings,
          hasMarkedContent: page.hasMarkedContent,
        },
        ids,
      );
      return {
        texts: page.runs.map((run) => run.text),
        digest: createHash('sha256').update(JSON.stringify(model)).digest('hex').slice(0, 32),
      };
    });
  } finally {
    document.dispose();
  }
}

describe('reading pages into the model', () => {
  it.each(FILES)('gives the pinned model for %s/%s', async (folder, name) => {
    const bytes = await readLocalFile(fixture(folder, name));
    expect(bytes).not.toBeNull();
    expect({ auto: readAll(bytes!, 'auto'), line: readAll(bytes!, 'line') }).toMatchSnapshot();
  });

  it('gives the pinned model for text set every way a file can', () => {
    const bytes = handBuiltPage();
    const models = { auto: readAll(bytes, 'auto'), line: readAll(bytes, 'line') };
    // The page must really hold what it is meant to pin.
    expect(models.line[0]?.texts).toEqual(expect.arrayContaining(['Inside a form', 'Running upwards']));
    expect(models).toMatchSnapshot();
  });
});
