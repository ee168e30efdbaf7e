// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { pageSpeech } from '../readAloud/textOrder';
import { findInPage } from '../search/searchMatch';
import { READ_BATCH, SearchSessions } from '../search/searchSession';
import { documentText } from '../selection/textPicking';
import { hitRects, type PdfRect } from '../pages/textGeometry';
import { ViewerDocument } from '../document/ViewerDocument';
import { readPageText, type PageTextItem } from './pageText';
import { fontPagePdf } from '../../textEditor/testing/assemblePdf';
import { textPdf, toUnicodeCMap, type1Font, type1Program, type TextPage } from './testing/fixtures';
import { nodeEngine, openInEngine, pdfjsText, type PdfjsItem } from './testing/nodeEngine';

/** The engine calls that read a page's places: the one call, and the package's own readers. */
const PAGE_READERS = ['readPageTexts', 'getPageGeometry', 'getPageTextRects', 'getPageTextRuns'] as const;

/** Both readers' runs of each page, and how many times ours read each page's places. */
async function bothReaders(pages: TextPage[]) {
  const bytes = await textPdf(pages);
  const { engine, doc } = await openInEngine(bytes);
  const spies = PAGE_READERS.map((name) => vi.spyOn(engine, name));
  const calls = () => spies.reduce((sum, spy) => sum + spy.mock.calls.length, 0);
  const ours: PageTextItem[][] = [];
  const passes: number[] = [];
  try {
    for (const page of doc.pages) {
      const before = calls();
      ours.push(await readPageText(engine, doc, page));
      passes.push(calls() - before);
    }
  } finally {
    spies.forEach((spy) => spy.mockRestore());
    await engine.closeDocument(doc).toPromise();
  }
  return { ours, passes, theirs: await pdfjsText(bytes) };
}

const lines = (items: ReadonlyArray<{ str: string; hasEOL?: boolean }>) =>
  documentText([items])
    .normalize('NFKC')
    .split('\n')
    .map((line) => line.replace(/\s+/gu, ' ').trim());

const direction = (transform: number[]): [number, number] => {
  const length = Math.hypot(transform[0]!, transform[1]!);
  return [transform[0]! / length, transform[1]! / length];
};

function expectRunsAlike(ours: PageTextItem, theirs: PdfjsItem, slack: number) {
  expect(ours.str.normalize('NFKC')).toBe(theirs.str.normalize('NFKC'));
  expect(ours.dir).toBe(theirs.dir);
  const [ux, uy] = direction(ours.transform);
  const [tx, ty] = direction(theirs.transform);
  expect(ux).toBeCloseTo(tx, 2);
  expect(uy).toBeCloseTo(ty, 2);
  // The engine answers in whole points: origins and advances agree within a point or two.
  expect(Math.abs(ours.transform[4]! - theirs.transform[4]!)).toBeLessThan(slack);
  expect(Math.abs(ours.transform[5]! - theirs.transform[5]!)).toBeLessThan(slack);
  expect(Math.abs(ours.width - theirs.width)).toBeLessThan(Math.max(2, slack));
  expect(Math.abs(ours.height - theirs.height) / theirs.height).toBeLessThan(0.15);
}

const HEBREW = 'שלום עולם';
const ARABIC = 'سلام عليكم';

/** How far origins may lie apart, in points: slanted text has only upright bounds to go by. */
const SLACK = 1.5;

// Every page is read in one pass over its glyphs, whatever its text.
const cases: Array<{ name: string; page: TextPage; slack?: number }> = [
  {
    name: 'lines with and without capitals and descenders',
    page: {
      lines: [
        { text: 'Hello world, fine', x: 50, y: 700, size: 12 },
        { text: 'gypsy jumpy', x: 50, y: 680, size: 12 },
        { text: 'mmm aaa', x: 50, y: 660, size: 12 },
      ],
    },
  },
  {
    // No box on the page has a stated size to go by.
    name: 'a line of punctuation',
    page: { lines: [{ text: '... --', x: 50, y: 640, size: 12 }] },
  },
  ...[90, 180, 270].map((rotate) => ({
    name: `a page turned ${rotate}°`,
    page: { rotate, lines: [{ text: 'Turned page text', x: 60, y: 640, size: 14 }] },
  })),
  {
    name: 'a page cropped away from the origin, turned',
    page: {
      rotate: 90,
      crop: [40, 60, 400, 650],
      lines: [{ text: 'Inside the crop', x: 80, y: 600, size: 12 }],
    },
  },
  {
    name: 'text running up the page and aslant',
    page: {
      lines: [
        { text: 'Going up', x: 100, y: 100, size: 20, angle: 90 },
        { text: 'Aslant words', x: 300, y: 300, size: 18, angle: 30 },
      ],
    },
    slack: 3,
  },
  {
    name: 'a two-letter word, narrower than its ink is tall',
    page: { lines: [{ text: 'In', x: 50, y: 700, size: 12 }] },
  },
  {
    name: 'Hebrew',
    page: { lines: [{ text: HEBREW, x: 50, y: 700, size: 16, font: 'hebrew' }] },
  },
  {
    name: 'Arabic',
    page: { lines: [{ text: ARABIC, x: 50, y: 700, size: 16, font: 'arabic' }] },
  },
];

describe('page text from the engine', () => {
  it.each(cases)(
    '$name: the same runs, lines and places as PDF.js reads',
    async ({ page, slack = SLACK }) => {
      const { ours, passes, theirs } = await bothReaders([page]);
      expect(passes).toEqual([1]);
      const [engineItems, pdfjsItems] = [ours[0]!, theirs[0]!];
      expect(lines(engineItems)).toEqual(lines(pdfjsItems));
      const worded = <T extends { str: string }>(items: readonly T[]) =>
        items.filter((item) => item.str.trim() !== '');
      expect(worded(engineItems)).toHaveLength(worded(pdfjsItems).length);
      worded(engineItems).forEach((item, index) => expectRunsAlike(item, worded(pdfjsItems)[index]!, slack));
    },
  );

  it('feeds search, read-aloud and copying as PDF.js runs do', async () => {
    const { ours, theirs } = await bothReaders([
      {
        lines: [
          { text: 'Alpha beta', x: 50, y: 700, size: 12 },
          { text: 'gamma delta', x: 50, y: 684, size: 12 },
          { text: 'epsilon', x: 200, y: 684, size: 12 },
        ],
      },
    ]);
    const [engineItems, pdfjsItems] = [ours[0]!, theirs[0]!];
    // A hit across the line end, found in both and marked in the same place.
    const near = (a: PdfRect[], b: PdfRect[]) => {
      expect(a).toHaveLength(b.length);
      a.forEach((rect, index) =>
        rect.forEach((value, side) => expect(Math.abs(value - b[index]![side]!)).toBeLessThan(2)),
      );
    };
    const ourHits = findInPage(engineItems, 'beta gamma', 0);
    const theirHits = findInPage(pdfjsItems, 'beta gamma', 0);
    expect(ourHits).toHaveLength(1);
    near(hitRects(engineItems, ourHits[0]!.spans), hitRects(pdfjsItems, theirHits[0]!.spans));
    expect(findInPage(engineItems, 'delta epsilon', 0)).toHaveLength(1);
    expect(pageSpeech(engineItems).text).toBe(pageSpeech(pdfjsItems).text);
    expect(documentText([engineItems])).toBe('Alpha beta\ngamma delta epsilon');
  });

  it('marks a word of a right-to-left line where it is drawn', async () => {
    const { ours, theirs } = await bothReaders([
      { lines: [{ text: HEBREW, x: 50, y: 700, size: 16, font: 'hebrew' }] },
    ]);
    // The second word in reading order is drawn on the left.
    for (const items of [ours[0]!, theirs[0]!]) {
      const [hit] = findInPage(items, 'עולם', 0);
      const [x1 = 0, , x2 = 0] = hitRects(items, hit!.spans)[0]!;
      expect(x1).toBeCloseTo(50, -0.5);
      expect(x2).toBeLessThan(50 + items[0]!.width / 2 + 2);
    }
  });

  it('places marks set apart from their words on the line they stand on', async () => {
    const { ours, passes, theirs } = await bothReaders([
      {
        lines: [
          { text: 'Hello world', x: 50, y: 700, size: 12 },
          { text: '.', x: 114, y: 700, size: 12 },
          { text: 'x', x: 50, y: 680, size: 12 },
          { text: '=', x: 60, y: 680, size: 12 },
          { text: 'y', x: 72, y: 680, size: 12 },
        ],
      },
    ]);
    expect(passes).toEqual([1]);
    expect(lines(ours[0]!)).toEqual(lines(theirs[0]!));
    const baselines = (items: readonly PageTextItem[] | readonly PdfjsItem[]) =>
      items.filter((item) => item.str.trim() !== '').map((item) => Math.round(item.transform[5]!));
    expect(new Set(baselines(ours[0]!))).toEqual(new Set(baselines(theirs[0]!)));
  });

  it('reads a page of more text than the box reading handles in time glyph by glyph', async () => {
    const line = 'The quick brown fox jumps over the lazy dog and runs on. ';
    const page: TextPage = {
      lines: Array.from({ length: 120 }, (_, index) => ({ text: line, x: 20, y: 780 - index * 6, size: 5 })),
    };
    const bytes = await textPdf([page]);
    const { engine, doc } = await openInEngine(bytes);
    const boxes = vi.spyOn(engine, 'getPageTextRects');
    try {
      const items = await readPageText(engine, doc, doc.pages[0]!);
      expect(boxes).not.toHaveBeenCalled();
      expect(documentText([items]).split('\n')).toHaveLength(120);
    } finally {
      boxes.mockRestore();
      await engine.closeDocument(doc).toPromise();
    }
  });

  it('reads an empty page as no runs', async () => {
    const { ours } = await bothReaders([{ lines: [] }]);
    expect(ours[0]).toEqual([]);
  });
});

/** The page's text as the viewer reads it, from the viewer's own document over the bytes. */
async function viewerText(bytes: Uint8Array) {
  const engine = await nodeEngine();
  const document = await ViewerDocument.open(
    engine,
    { bytes: bytes.slice().buffer, file: new Blob([bytes.slice()]) },
    `words-${Math.random()}`,
  );
  try {
    const items = await document.text(0);
    return { items, text: documentText([items]) };
  } finally {
    await document.destroy();
  }
}

const TEX_ROMAN = '/F1 << /Type /Font /Subtype /Type1 /BaseFont /CMR10 >>';
const TEX_TYPEWRITER = '/F1 << /Type /Font /Subtype /Type1 /BaseFont /CMTT10 >>';
const NAMED_LIGATURES =
  '/F1 << /Type /Font /Subtype /Type1 /BaseFont /QWERTY+SourceSerifPro-Regular /Encoding << /Differences [27 /f_i /f_f_l /uniFB00 /fi.alt] >> >>';
const UNICODE_LIGATURE = '/F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 5 0 R >>';
const HELVETICA = '/F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>';
const PROGRAM_LIGATURES =
  '/F1 << /Type /Font /Subtype /Type1 /BaseFont /QWERTY+MinionPro-Regular /FontDescriptor 5 0 R >>';
/** The font's descriptor and program: letters at their ASCII places, ligatures where the program puts them. */
const PROGRAM_OBJECTS = [
  '<< /Type /FontDescriptor /FontName /QWERTY+MinionPro-Regular /Flags 32 /FontBBox [0 -250 1000 750] /ItalicAngle 0 /Ascent 750 /Descent -250 /CapHeight 650 /StemV 80 /FontFile 6 0 R >>',
  type1Program('QWERTY+MinionPro-Regular', {
    27: 'f_i',
    28: 'f_f_l',
    29: 'uniFB00',
    30: 'fi.alt',
    32: 'space',
    ...Object.fromEntries([...'abdefhlnort'].map((letter) => [letter.charCodeAt(0), letter])),
  }),
];

/**
 * A TeX mathematics font as such files embed it: a drawable program whose own encoding
 * names its italic letters by code point beyond Unicode's first plane, and no Unicode
 * table; a ligature it names by its parts; then a font of the engine's own.
 */
const MATHS_PROGRAM =
  '/F1 << /Type /Font /Subtype /Type1 /BaseFont /QWERTY+STIXMath-Italic /FontDescriptor 5 0 R >> /F2 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>';
const MATHS_OBJECTS = [
  '<< /Type /FontDescriptor /FontName /QWERTY+STIXMath-Italic /Flags 4 /FontBBox [0 0 600 650] /ItalicAngle 0 /Ascent 650 /Descent 0 /CapHeight 650 /StemV 80 /FontFile 6 0 R >>',
  type1Font('QWERTY+STIXMath-Italic', {
    27: 'f_i',
    32: 'space',
    97: 'a',
    98: 'b',
    116: 'u1D461',
    117: 'u1D462',
  }),
];
const MATHS_DIFFERENCES =
  '/F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [116 /u1D461 /u1D462] >> >>';
const MATHS_UNICODE = '/F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 5 0 R >>';

/** A line drawn across the page, read box by box, and the same running up it, read glyph by glyph. */
const ways = {
  across: (show: string) => `BT /F1 12 Tf 20 300 Td ${show} ET`,
  'up the page': (show: string) => `BT /F1 12 Tf 0 1 -1 0 200 20 Tm ${show} ET`,
};

const wordCases: Array<{
  name: string;
  fonts: string;
  show: string;
  objects?: string[];
  reads: string;
  finds: string[];
}> = [
  {
    name: 'a TeX font without a Unicode table, at its ligature places',
    fonts: TEX_ROMAN,
    show: '(A \\014le, e\\013ort, \\015ow, o\\016ce, ba\\017e) Tj',
    reads: 'A file, effort, flow, office, baffle',
    finds: ['file', 'effort', 'office', 'baffle'],
  },
  {
    name: 'a font whose encoding names its ligatures',
    fonts: NAMED_LIGATURES,
    show: '(\\033nd ba\\034e e\\035ort \\036le) Tj',
    reads: 'find baffle effort file',
    finds: ['find', 'baffle', 'file'],
  },
  {
    name: 'an embedded font whose program alone names its ligatures',
    fonts: PROGRAM_LIGATURES,
    objects: PROGRAM_OBJECTS,
    show: '(\\033nd ba\\034e e\\035ort \\036le) Tj',
    reads: 'find baffle effort file',
    finds: ['find', 'baffle', 'file'],
  },
  {
    name: "a font whose Unicode table gives a ligature's character",
    fonts: UNICODE_LIGATURE,
    show: '(a \\033le) Tj',
    objects: [toUnicodeCMap({ 0x1b: '\uFB01', 0x61: 'a', 0x6c: 'l', 0x65: 'e', 0x20: ' ' })],
    reads: 'a file',
    finds: ['file'],
  },
  {
    name: 'a TeX typewriter font, which keeps no ligatures there',
    fonts: TEX_TYPEWRITER,
    show: '(\\014le) Tj',
    reads: '\u000cle',
    finds: [],
  },
  {
    // The ligature's code comes last in its run, after two-unit letters.
    name: "letters beyond the first plane named by an embedded font's own encoding",
    fonts: MATHS_PROGRAM,
    objects: MATHS_OBJECTS,
    show: '(a \\164\\165 b \\164\\033) Tj /F2 12 Tf (le) Tj',
    reads: 'a \u{1D461}\u{1D462} b \u{1D461}file',
    finds: ['\u{1D461}\u{1D462}', '\u{1D461}file'],
  },
  {
    name: "letters beyond the first plane named by the encoding's differences",
    fonts: MATHS_DIFFERENCES,
    show: '(a tu b) Tj',
    reads: 'a \u{1D461}\u{1D462} b',
    finds: ['\u{1D461}\u{1D462}'],
  },
  {
    name: 'letters beyond the first plane given by a Unicode table',
    fonts: MATHS_UNICODE,
    show: '(a tu b) Tj',
    objects: [toUnicodeCMap({ 0x61: 'a', 0x62: 'b', 0x74: '\u{1D461}', 0x75: '\u{1D462}', 0x20: ' ' })],
    reads: 'a \u{1D461}\u{1D462} b',
    finds: ['\u{1D461}\u{1D462}'],
  },
  {
    name: 'a letter-spaced title set apart by kerning',
    fonts: HELVETICA,
    show: '[(E)-300(D)-300(W)-300(A)-300(R)-300(D)-900(R)-300(.)-900(T)-300(U)-300(F)-300(T)-300(E)] TJ',
    reads: 'EDWARD R. TUFTE',
    finds: ['EDWARD', 'TUFTE'],
  },
  {
    name: 'a letter-spaced title set by character spacing',
    fonts: HELVETICA,
    show: '4 Tc (EDWARD R. TUFTE) Tj 0 Tc',
    reads: 'EDWARD R. TUFTE',
    finds: ['EDWARD', 'TUFTE'],
  },
  {
    name: 'a line of words set apart by kerning alone',
    fonts: HELVETICA,
    show: '[(A)-333(normal)-333(line)-333(of)-333(text.)] TJ',
    reads: 'A normal line of text.',
    finds: ['normal line'],
  },
];

describe('words as they read', () => {
  it.each(
    wordCases.flatMap((entry) =>
      Object.entries(ways).map(([way, line]) => ({ ...entry, way, content: line(entry.show) })),
    ),
  )(
    '$name, $way: reads "$reads" and search finds its words',
    async ({ fonts, content, objects, reads, finds }) => {
      const { items, text } = await viewerText(fontPagePdf(fonts, content, [400, 400], objects));
      expect(text).toBe(reads);
      for (const word of finds) expect(findInPage(items, word, 0)).toHaveLength(1);
    },
  );
});

describe('searching a viewer document', () => {
  it('reads the pages a batch per call to the engine and finds what reading each page alone finds', async () => {
    const pages: TextPage[] = Array.from({ length: 3 * READ_BATCH + 3 }, (_, index) => ({
      lines: [
        { text: `Page ${index + 1} of the haystack`, x: 72, y: 700, size: 12 },
        { text: index % 4 === 1 ? 'a needle in it' : 'only hay', x: 72, y: 680, size: 12 },
      ],
    }));
    const bytes = await textPdf(pages);
    const engine = await nodeEngine();
    const document = await ViewerDocument.open(
      engine,
      { bytes: bytes.slice().buffer, file: new Blob([bytes.slice()]) },
      `search-${Math.random()}`,
    );
    const { doc } = await openInEngine(bytes);
    // Every call that crosses to the engine's worker.
    const calls = (['readPageTexts', 'getTextSlices'] as const).map((name) => vi.spyOn(engine, name));
    try {
      const hits = await new SearchSessions().search(document, 'needle', () => undefined);
      const crossings = calls.reduce((sum, spy) => sum + spy.mock.calls.length, 0);
      expect(crossings).toBe(Math.ceil(pages.length / READ_BATCH));
      calls.forEach((spy) => spy.mockRestore());
      const alone = [];
      for (const page of doc.pages)
        alone.push(...findInPage(await readPageText(engine, doc, page), 'needle', page.index));
      expect(hits).toEqual(alone);
      expect(hits?.map((hit) => hit.pageIndex)).toEqual(
        pages.flatMap((_, index) => (index % 4 === 1 ? [index] : [])),
      );
    } finally {
      calls.forEach((spy) => spy.mockRestore());
      await document.destroy();
      await engine.closeDocument(doc).toPromise();
    }
  });
});
