// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { populate } from '../model/populate';
import { EditTextCommand } from '../plans/editText';
import { exportDocument } from '../save/exportDocument';
import { pageTexts } from '../testing/engineText';
import { readLocalFile } from '../testing/nodeFiles';
import { UnicodeFallbackFont } from './fallbackFonts';
import type { CharcodeStrategy } from './strategy';
import { TextWriter } from './textWriter';

// A subset TrueType font with a simple encoding, as a typesetter writes it. Codes taken
// from the font program's own table, or numbered in order of first use, are not this
// font's codes: words written with them were drawn as other glyphs or as nothing (three
// letter words vanished from a saved paragraph) and still passed the width check.

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const FIXTURE = new URL('../../../../testing/fixtures/text-editor/subset-serif.pdf', import.meta.url)
  .pathname;

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

describe('words written with codes guessed for a subset font', () => {
  it.each(['cmap', 'content-stream', 'backend'] as CharcodeStrategy[])(
    '%s: every word of the edited line is in the saved file',
    async (strategy) => {
      const bytes = await readLocalFile(FIXTURE);
      if (!bytes) throw new Error('fixture missing');
      const document = EditorDocument.open(engine, bytes);
      try {
        const page = document.page(0);
        populate(document, page, 'line');
        const run = page.runs.find((candidate) => candidate.text.startsWith('The quick'));
        if (!run) throw new Error('no first line');
        const writer = new TextWriter(document, {
          strategy: () => strategy,
          requester: async () => null,
          unicodeFont: new UnicodeFallbackFont(async () => null),
        });
        new EditTextCommand({ writer }, 0, run.id, run.text.replace('lazy', 'sleepy')).apply(document);
        // Written objects go after the page's others, so the words are compared as a set.
        const words = (text: string | undefined) => (text ?? '').split(' ').sort();
        const [saved] = pageTexts(engine, exportDocument(document).bytes) ?? [];
        expect(words(saved)).toEqual(words('The quick brown fox jumps over the sleepy dog and the cat.'));
      } finally {
        document.dispose();
      }
    },
  );
});
