// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { populate } from '../model/populate';
import { exportDocument } from '../save/exportDocument';
import { fontPagePdf } from '../testing/assemblePdf';
import { popplerText } from '../testing/qpdf';
import { wordLooks, type WordLook } from '../testing/wordLooks';
import { pdfjsText } from '../../viewer/engine/testing/nodeEngine';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import type { CharcodeStrategy } from '../writer/strategy';
import { TextWriter } from '../writer/textWriter';
import { EditTextCommand } from './editText';

// A one-word edit changes that word and nothing else a reader can see: the other words
// keep their font, size and place (those after it on its line slide by the word's change
// of width), the new word takes the look of the word it replaces, and every extractor
// reads the line as typed.

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

const FONTS =
  '/F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> ' +
  '/F2 << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >> ' +
  '/F3 << /Type /Font /Subtype /Type1 /BaseFont /Times-Italic /Encoding /WinAnsiEncoding >>';

/** A one-page file drawing `content` with Helvetica (F1), Times (F2) and Times Italic (F3), none embedded. */
const onePage = (content: string): Uint8Array => fontPagePdf(FONTS, content, [300, 200]);

/** The server's answer for fonts with a Latin-1 encoding: each character's code is its own number. */
async function latinCodes(request: { text: string }) {
  return { charcodes: [...request.text].map((c) => c.charCodeAt(0)), missing: [] };
}

async function editWord(
  bytes: Uint8Array,
  from: string,
  to: string,
  strategy: CharcodeStrategy,
): Promise<Uint8Array> {
  const document = EditorDocument.open(engine, bytes);
  try {
    const page = document.page(0);
    populate(document, page, 'auto');
    const pattern = new RegExp(`(?<!\\S)${from}(?!\\S)`, 'u');
    const run = page.runs.find((candidate) => pattern.test(candidate.text));
    if (!run) throw new Error(`no run holds the word ${from}: ${page.runs.map((r) => r.text).join(' | ')}`);
    const writer = new TextWriter(document, {
      strategy: () => strategy,
      requester: latinCodes,
      unicodeFont: new UnicodeFallbackFont(async () => null),
    });
    if (strategy === 'backend') await writer.prewarmPage(0);
    new EditTextCommand({ writer }, 0, run.id, run.text.replace(pattern, to)).apply(document);
    return exportDocument(document, 'edited.pdf').bytes;
  } finally {
    document.dispose();
  }
}

const words = (text: string) => text.split(/\s+/u).filter(Boolean);
const swap = (list: string[], from: string, to: string) => list.map((word) => (word === from ? to : word));

async function pdfjsWords(bytes: Uint8Array): Promise<string[]> {
  const [items = []] = await pdfjsText(bytes);
  return words(items.map((item) => item.str + (item.hasEOL ? ' ' : '')).join(''));
}

/** The words as typed, each looking as before; the words after the edit on its line slide together. */
function expectSameLook(before: WordLook[], after: WordLook[], from: string, to: string): void {
  expect(after.map((look) => look.word)).toEqual(
    swap(
      before.map((look) => look.word),
      from,
      to,
    ),
  );
  const edited = before.findIndex((look) => look.word === from);
  const line = (before[edited] as WordLook).baseline;
  const slide = (after[edited + 1]?.x ?? 0) - (before[edited + 1]?.x ?? 0);
  before.forEach((look, i) => {
    const now = after[i] as WordLook;
    expect({ word: now.word, font: now.font, size: now.size }).toEqual({
      word: i === edited ? to : look.word,
      font: look.font,
      size: look.size,
    });
    expect(now.baseline).toBeCloseTo(look.baseline, 2);
    const moves = i > edited && Math.abs(look.baseline - line) < 0.5 ? slide : 0;
    expect(now.x).toBeCloseTo(look.x + moves, 1);
  });
  expect(Math.abs(slide)).toBeLessThan(6);
}

interface Case {
  name: string;
  content: string;
  from: string;
  to: string;
}

const LINE = (body: string) => `BT /F1 12 Tf 20 150 Td ${body} ET`;

// Eight ways a typesetter can lay one word out among its neighbours.
const SPLITS: Case[] = [
  { name: 'one string', content: LINE('(Alpha Bravo Charlie) Tj'), from: 'Bravo', to: 'Delta' },
  {
    name: 'word gaps as kerning numbers',
    content: LINE('[(Alpha) -280 (Bravo) -280 (Charlie)] TJ'),
    from: 'Bravo',
    to: 'Delta',
  },
  {
    name: 'a kern inside the word',
    content: LINE('[(Alpha ) (Br) 40 (avo) ( Charlie)] TJ'),
    from: 'Bravo',
    to: 'Delta',
  },
  {
    name: 'the word straddles kerns and words',
    content: LINE('[(Alpha B) 30 (r) 30 (avo Charlie)] TJ'),
    from: 'Bravo',
    to: 'Delta',
  },
  {
    name: 'one string per letter',
    content: LINE('(Alpha ) Tj (B) Tj (r) Tj (a) Tj (v) Tj (o) Tj ( Charlie) Tj'),
    from: 'Bravo',
    to: 'Delta',
  },
  {
    name: 'the word in two positioned objects',
    content:
      'BT /F1 12 Tf 20 150 Td (Alpha) Tj ET BT /F1 12 Tf 54.02 150 Td (Bra) Tj ET BT /F1 12 Tf 72.69 150 Td (vo) Tj ET BT /F1 12 Tf 88.7 150 Td (Charlie) Tj ET',
    from: 'Bravo',
    to: 'Delta',
  },
  {
    name: 'two arrays meeting inside the word',
    content: LINE('[(Alpha) -280 (Br)] TJ [(a) 15 (vo) -280 (Charlie)] TJ'),
    from: 'Bravo',
    to: 'Delta',
  },
  {
    name: 'a number between every letter',
    content: LINE('[(Alpha) -280 (B) 10 (r) 10 (a) 10 (v) 10 (o) -280 (Charlie)] TJ'),
    from: 'Bravo',
    to: 'Delta',
  },
];

const LOOKS: Case[] = [
  {
    // The big initial is drawn on the paragraph's third baseline, touching that line.
    name: 'a drop cap before a paragraph',
    content:
      'BT /F2 36 Tf 20 114 Td (O) Tj ET ' +
      'BT /F2 10 Tf 50 140 Td (nce upon a time there) Tj ET ' +
      'BT /F2 10 Tf 50 127 Td (was a little house) Tj ET ' +
      'BT /F2 10 Tf 50 114 Td (in the deep woods.) Tj ET',
    from: 'deep',
    to: 'dark',
  },
  {
    name: 'a justified line of a paragraph set in kerned arrays',
    content:
      'BT /F2 10 Tf 20 150 Td [(The) -600 (first) -600 (line) -600 (is) -600 (set) -600 (to) -600 (the) -600 (full) -600 (measure)] TJ ET ' +
      'BT /F2 10 Tf 20 138 Td [(and) -250 (the) -250 (last) -250 (one) -250 (is) -250 (not.)] TJ ET',
    from: 'line',
    to: 'enil',
  },
  {
    // A running header in italics the file does not embed; below it an italic unknown.
    name: 'an italic header over a line with an italic letter',
    content:
      'BT /F3 9 Tf 20 170 Td [(1) -500 (Heading) -333 (on) -333 (Level) -333 (1) -500 (\\(section\\))] TJ ET ' +
      'BT /F3 9 Tf 20 158 Td (x) Tj ET BT /F2 9 Tf 25 158 Td [(is) -250 (the) -250 (unknown.)] TJ ET',
    from: 'Heading',
    to: 'gnidaeH',
  },
  {
    // A header slanted by its text matrix (a typesetter's synthetic italic).
    name: 'a header slanted by its matrix',
    content: 'BT /F2 9 Tf 1 0 0.2 1 20 170 Tm [(1) -500 (Heading) -333 (on) -333 (Level) -333 (1)] TJ ET',
    from: 'Heading',
    to: 'gnidaeH',
  },
  {
    // A justified line widened by its text matrix (font expansion).
    name: 'a line widened by its matrix',
    content:
      'BT /F2 10 Tf 1.02 0 0 1 20 150 Tm [(The) -250 (first) -250 (line) -250 (is) -250 (widened)] TJ ET ' +
      'BT /F2 10 Tf 20 138 Td [(and) -250 (the) -250 (last) -250 (is) -250 (not.)] TJ ET',
    from: 'line',
    to: 'enil',
  },
];

describe.each(['helvetica', 'backend'] as const)('a one-word edit with char codes by %s', (strategy) => {
  it.each([...SPLITS, ...LOOKS])('$name: only the word changes', async ({ content, from, to }) => {
    const original = onePage(content);
    const saved = await editWord(original, from, to, strategy);
    expectSameLook(wordLooks(engine, original), wordLooks(engine, saved), from, to);
    expect(await pdfjsWords(saved)).toEqual(swap(await pdfjsWords(original), from, to));
    const [before, after] = await Promise.all([popplerText(original), popplerText(saved)]);
    if (!before || !after) return;
    expect(after.complaints).toBe('');
    expect(words(after.text)).toEqual(swap(words(before.text), from, to));
  });
});

describe('a paragraph rewritten whole', () => {
  it('is drawn where it stood in the page order, so the page reads in order', async () => {
    const original = onePage(
      'BT /F2 10 Tf 20 180 Td (Title above) Tj ET ' +
        'BT /F2 10 Tf 20 150 Td (first line of the) Tj ET BT /F2 10 Tf 20 138 Td (paragraph goes here) Tj ET ' +
        'BT /F1 10 Tf 20 100 Td (Footer below) Tj ET',
    );
    const document = EditorDocument.open(engine, original);
    let saved: Uint8Array;
    try {
      const page = document.page(0);
      populate(document, page, 'auto');
      const run = page.runs.find((candidate) => candidate.text.startsWith('first'));
      if (!run) throw new Error('no paragraph');
      const writer = new TextWriter(document, {
        strategy: () => 'helvetica',
        unicodeFont: new UnicodeFallbackFont(async () => null),
      });
      // The change spans both lines, so neither line can be kept.
      const command = new EditTextCommand({ writer }, 0, run.id, 'first line of a\nsection goes here');
      command.apply(document);
      expect(command.strategy).toBe('overlay');
      saved = exportDocument(document, 'edited.pdf').bytes;
    } finally {
      document.dispose();
    }
    expect(await pdfjsWords(saved)).toEqual(
      words('Title above first line of a section goes here Footer below'),
    );
  });
});
