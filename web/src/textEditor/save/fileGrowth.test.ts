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
import { unreachableObjects } from '../testing/reachable';
import { typeAndSave } from '../testing/typing';
import { exportDocument } from './exportDocument';
import { serialize } from './serialize';

// A saved file grows with what was edited, not with how often the page was regenerated.
// The engine gave each word in one of its standard fonts a font object at every
// regeneration, and kept every content stream it ever wrote for a page; the editor
// regenerates whenever it serialises ahead of a save and whenever it reads positions
// back while the user types. Ten edited lines came to 110 font objects; forty
// keystrokes into one line of a 2.6 KB page saved 22.7 KB.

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

describe('a saved file grows with the edits, not with the regenerations', () => {
  it.each([
    ['saved once', false],
    ['serialised after every edit, as ahead of a save', true],
  ])('%s: the font count does not grow with the edits', async (_name, between) => {
    const total = (counts: Map<string, number>) => [...counts.values()].reduce((sum, n) => sum + n, 0);
    // One line, then every line of both pages: at most the one shared font is added.
    const many = await edited(2 * linesPerPage, between);
    for (const result of [await edited(1, between), many]) {
      expect(total(fontObjects(result.saved))).toBeLessThanOrEqual(total(result.before) + 1);
      // Nor does it keep what nothing reaches: neither the pages' old content nor the
      // copy that brought the shared font in, even when a page was written only once.
      expect(unreachableObjects(result.saved).unreachable).toEqual([]);
    }
    const read = await popplerText(many.saved);
    if (read) {
      for (let n = 0; n < 2 * linesPerPage; n += 1) expect(read.text).toContain(`Edited${n} here`);
      expect(read.complaints).toBe('');
    }
    const checked = await qpdfCheck(many.saved);
    if (checked) expect(checked.ok, checked.output).toBe(true);
  });

  it('typing into a line, its positions read back after each keystroke, saves the page once', async () => {
    const texts = Array.from({ length: 30 }, (_, i) => ({
      text: `Line ${i} of a page with some ordinary text on it`,
      x: 20,
      y: 760 - i * 20,
    }));
    const bytes = await buildPdf([{ texts }]);
    const typed = (keystrokes: number) => typeAndSave(engine, bytes, texts[0]!.text, keystrokes);
    const once = typed(1);
    const many = typed(40);
    // Thirty-nine more letters, not thirty-nine more copies of the page.
    expect(many.length - once.length).toBeLessThan(2000);
    expect(parseRawIndex(many)?.objectNumbers().length).toBe(parseRawIndex(once)?.objectNumbers().length);
    const read = await popplerText(many);
    if (read) expect(read.text).toContain(`${texts[0]!.text}${'x'.repeat(40)}`);
    const checked = await qpdfCheck(many);
    if (checked) expect(checked.ok, checked.output).toBe(true);
  });
});
