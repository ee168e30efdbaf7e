// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import { makeCommand } from '../commands/commandTable';
import { openForEdit } from '../commands/openForEdit';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { populate } from '../model/populate';
import { parseRawIndex } from '../pdfRaw/rawIndex';
import { buildPdf } from '../testing/buildPdf';
import { popplerText, qpdfCheck } from '../testing/qpdf';
import { exportDocument } from './exportDocument';
import { serialize } from './serialize';

// Edited words drawn in a standard font must share one font object: the engine's own
// standard fonts gave each word a font object at every regeneration, and the editor
// regenerates whenever it serialises ahead of a save, so files grew with the square of
// the edits (ten edited lines came to 110 font objects).

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

/** Font objects in the file (reachable or not) by base font name. */
function fontObjects(bytes: Uint8Array): Map<string, number> {
  const index = parseRawIndex(bytes);
  if (!index) throw new Error('the saved file has no readable index');
  const counts = new Map<string, number>();
  for (const num of index.objectNumbers()) {
    const dict = index.dictOf(num);
    const base = index.dictName(dict, 'BaseFont');
    if (base && index.dictName(dict, 'Type') === 'Font') counts.set(base, (counts.get(base) ?? 0) + 1);
  }
  return counts;
}

const linesPerPage = 6;

/** Opens a two-page file, edits `count` lines (page 1 first), optionally serialising after each edit. */
async function edited(count: number, serialiseBetween: boolean) {
  const texts = Array.from({ length: linesPerPage }, (_, i) => ({
    text: `Word${i} here`,
    x: 20,
    y: 700 - i * 20,
  }));
  const bytes = await buildPdf([{ texts }, { texts }]);
  const { document, context } = openForEdit(engine, bytes);
  populate(document, document.page(1), 'line');
  try {
    for (let n = 0; n < count; n += 1) {
      const pageIndex = Math.floor(n / linesPerPage);
      const line = n % linesPerPage;
      const run = document.page(pageIndex).runs.find((candidate) => candidate.text === `Word${line} here`);
      if (!run) throw new Error(`no line ${line} on page ${pageIndex + 1}`);
      const nextText = `Edited${n} here`;
      makeCommand('edit-text', context, { pageIndex, runId: run.id, nextText }).apply(document);
      if (serialiseBetween) serialize(document);
    }
    return { before: fontObjects(bytes), saved: exportDocument(document).bytes };
  } finally {
    document.dispose();
  }
}

describe('edited words share their font object', () => {
  it.each([
    ['saved once', false],
    ['serialised after every edit, as ahead of a save', true],
  ])('%s: the font count does not grow with the edits', async (_name, between) => {
    const total = (counts: Map<string, number>) => [...counts.values()].reduce((sum, n) => sum + n, 0);
    // One line, then every line of both pages: at most the one shared font is added.
    const many = await edited(2 * linesPerPage, between);
    for (const result of [await edited(1, between), many])
      expect(total(fontObjects(result.saved))).toBeLessThanOrEqual(total(result.before) + 1);
    const read = await popplerText(many.saved);
    if (read) {
      for (let n = 0; n < 2 * linesPerPage; n += 1) expect(read.text).toContain(`Edited${n} here`);
      expect(read.complaints).toBe('');
    }
    const checked = await qpdfCheck(many.saved);
    if (checked) expect(checked.ok, checked.output).toBe(true);
  });
});
