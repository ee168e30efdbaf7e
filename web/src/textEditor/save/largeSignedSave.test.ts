// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import { makeCommand } from '../commands/commandTable';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument, MAX_KEPT_BYTES } from '../model/editorDocument';
import { populate } from '../model/populate';
import { latin1ToBytes } from '../pdfRaw/latin1';
import { classicPdf, stream } from '../testing/assemblePdf';
import { unreachableObjects } from '../testing/reachable';
import { signedObjects, signPlaceholder } from '../testing/signedPdf';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import { TextWriter } from '../writer/textWriter';
import { exportDocument } from './exportDocument';
import { firstDifference } from './validate';

// A file above the size the editor keeps in memory is read again from where it is
// stored when it is saved: without it, an unedited save was a rewrite and a signed
// file's save could neither drop its dead objects nor check its signed revision.

// Every step reads or writes the whole file of over 64 MiB, several times over.
vi.setConfig({ testTimeout: 600_000, hookTimeout: 600_000 });

let engine: PdfiumEngine;
let original: Uint8Array | null = null;
let stored: Blob;
beforeAll(async () => {
  engine = await loadTestEngine();
  original = await signPlaceholder(latin1ToBytes(classicPdf([...signedObjects(CONTENT), FILLER])));
  if (original) stored = new Blob([original as Uint8Array<ArrayBuffer>]);
});

const CONTENT = { num: 4, body: stream('BT /F1 12 Tf 20 150 Td (Signed words) Tj ET') };
// An image nothing draws, only there to take the file over the size kept in memory.
const FILLER = {
  num: 7,
  body: stream(' '.repeat(MAX_KEPT_BYTES + 4096), '/Type /XObject /Subtype /Image /Width 1 /Height 1'),
};

async function saveOf(document: EditorDocument): Promise<Uint8Array> {
  return exportDocument(document, 'large', undefined, await document.openedFile()).bytes;
}

describe('a signed file too large to keep in memory', () => {
  it('saves unedited as its own bytes', async () => {
    if (!original) return; // openssl is not installed
    expect(original.length).toBeGreaterThan(MAX_KEPT_BYTES);
    const unedited = EditorDocument.open(engine, original, undefined, stored);
    try {
      expect(unedited.openedBytes.length).toBe(0);
      const saved = await saveOf(unedited);
      expect(saved.length).toBe(original.length);
      expect(firstDifference(original, saved)).toBe(-1);
    } finally {
      unedited.dispose();
    }
  });

  it('saves edited as an update that keeps the signed revision and only what is reached', async () => {
    if (!original) return; // openssl is not installed
    const edited = EditorDocument.open(engine, original, undefined, stored);
    try {
      const page = edited.page(0);
      populate(edited, page, 'line');
      const context = {
        writer: new TextWriter(edited, {
          strategy: () => 'helvetica',
          unicodeFont: new UnicodeFallbackFont(async () => null),
        }),
      };
      const runId = page.runs.find((run) => run.text === 'Signed words')?.id;
      if (!runId) throw new Error('no line reads "Signed words"');
      let text = 'Signed words';
      // Regenerated after each letter, as the editor does to read positions back.
      for (let i = 0; i < 4; i += 1) {
        text += 'x';
        makeCommand('edit-text', context, { pageIndex: 0, runId, nextText: text }).apply(edited);
        page.markNeedsGenerate();
        page.flushGenerate();
      }
      const saved = await saveOf(edited);
      expect(firstDifference(original, saved)).toBe(-1);
      expect(saved.length).toBeGreaterThan(original.length);
      expect(unreachableObjects(saved, original.length).unreachable).toEqual([]);
    } finally {
      edited.dispose();
    }
  });
});
