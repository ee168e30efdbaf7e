// Browser checks of the viewer's save path on the real PDFium engine: what it writes
// must read back in other PDF software, and redacted text must be gone.
import {
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFHexString,
  PDFName,
  PDFRef,
  PDFString,
  StandardFonts,
} from 'pdf-lib';

import { pdfDocumentManager } from '../src/engines';
import { customDataFor, type PendingAnnotation } from '../src/viewer/annotation/annotationHistory';
import { attachedLink } from '../src/viewer/annotation/attachedLinks';
import { Subtype } from '../src/viewer/annotation/toolStyles';
import { renderEditedLook } from '../src/viewer/existing/lookPreview';
import { readExistingAnnotations } from '../src/viewer/existing/readExisting';
import { writeEdits } from '../src/viewer/save/writeEdits';
import { expectEqual, expectTrue, type Check } from './engineChecks';

async function textPdf(lines: string[]): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  const page = document.addPage([612, 792]);
  lines.forEach((line, index) => page.drawText(line, { x: 72, y: 700 - index * 30, size: 20, font }));
  return document.save();
}

async function pageText(bytes: Uint8Array): Promise<string> {
  const document = await pdfDocumentManager.createDocument(bytes);
  try {
    const content = await (await document.getPage(1)).getTextContent();
    return content.items.map((item) => ('str' in item ? item.str : '')).join(' ');
  } finally {
    await pdfDocumentManager.destroyDocument(document);
  }
}

const base = (
  id: string,
  tool: PendingAnnotation['tool'],
  subtype: number,
  color: string,
): PendingAnnotation => ({
  id,
  pageIndex: 0,
  subtype,
  tool,
  rect: [72, 600, 300, 640],
  color,
  opacity: 1,
  strokeWidth: 2,
  customData: tool === 'redact' ? undefined : customDataFor(tool),
});

function readAnnotations(document: PDFDocument) {
  const annots = document.getPage(0).node.Annots();
  return (annots?.asArray() ?? []).map((ref) => {
    const dict = document.context.lookup(ref) as PDFDict;
    const custom = dict.lookup(PDFName.of('VQCustomData'));
    const colour = dict.lookup(PDFName.of('C'));
    return {
      subtype: dict.lookup(PDFName.of('Subtype'))?.toString(),
      toolId:
        custom instanceof PDFString || custom instanceof PDFHexString
          ? (JSON.parse(custom.decodeText()) as { toolId: string }).toolId
          : null,
      colour:
        colour instanceof PDFArray
          ? colour.asArray().map((value) => Math.round(Number(value.toString()) * 255))
          : null,
      hasAppearance: dict.lookup(PDFName.of('AP')) !== undefined,
    };
  });
}

/** One page holding a sticky note with its popup, a commented highlight and a form-less link. */
async function commentedPdf(): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const page = document.addPage([612, 792]);
  const { context } = document;
  const note = context.nextRef();
  const popup = context.register(
    context.obj({ Type: 'Annot', Subtype: 'Popup', Rect: [330, 600, 500, 700], Parent: note }),
  );
  context.assign(
    note,
    context.obj({
      Type: 'Annot',
      Subtype: 'Text',
      Rect: [300, 690, 324, 714],
      Contents: PDFString.of('Please check'),
      T: PDFString.of('Alice'),
      NM: PDFString.of('c-1'),
      M: PDFString.of('D:20240305123000Z'),
      Popup: popup,
    }),
  );
  const highlight = context.nextRef();
  const highlightPopup = context.register(
    context.obj({ Type: 'Annot', Subtype: 'Popup', Rect: [330, 400, 500, 500], Parent: highlight }),
  );
  context.assign(
    highlight,
    context.obj({
      Type: 'Annot',
      Subtype: 'Highlight',
      Rect: [72, 690, 200, 714],
      QuadPoints: [72, 714, 200, 714, 72, 690, 200, 690],
      C: [1, 1, 0],
      Contents: PDFString.of('Why this?'),
      Popup: highlightPopup,
    }),
  );
  const link = context.register(
    context.obj({ Type: 'Annot', Subtype: 'Link', Rect: [72, 100, 200, 120], Border: [0, 0, 0] }),
  );
  page.node.set(PDFName.of('Annots'), context.obj([note, popup, highlight, highlightPopup, link]));
  return document.save();
}

function annotationEntries(document: PDFDocument) {
  const refs = document.getPage(0).node.Annots()?.asArray() ?? [];
  return refs.map((ref) => {
    const dict = document.context.lookup(ref) as PDFDict;
    const text = (key: string) => {
      const value = dict.lookup(PDFName.of(key));
      return value instanceof PDFString || value instanceof PDFHexString ? value.decodeText() : null;
    };
    const irt = dict.get(PDFName.of('IRT'));
    return {
      ref: ref instanceof PDFRef ? ref.toString() : null,
      subtype: dict.lookup(PDFName.of('Subtype'))?.toString(),
      name: text('NM'),
      contents: text('Contents'),
      author: text('T'),
      inReplyTo: irt instanceof PDFRef ? irt.toString() : null,
    };
  });
}

/** Two squares (one drawn blue by its own appearance), a highlight and an ink stroke, each named. */
async function shapesPdf(): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const page = document.addPage([612, 792]);
  const { context } = document;
  const blue = context.register(
    context.flateStream('0 0 1 rg 0 0 100 50 re f', {
      Type: 'XObject',
      Subtype: 'Form',
      BBox: [0, 0, 100, 50],
    }),
  );
  const annots = [
    context.obj({
      Type: 'Annot',
      Subtype: 'Square',
      Rect: [100, 100, 200, 150],
      NM: PDFString.of('sq-move'),
      AP: { N: blue },
      F: 4,
    }),
    context.obj({
      Type: 'Annot',
      Subtype: 'Square',
      Rect: [300, 100, 400, 150],
      NM: PDFString.of('sq-paint'),
      C: [1, 0, 0],
      IC: [0, 0, 1],
      F: 4,
    }),
    context.obj({
      Type: 'Annot',
      Subtype: 'Highlight',
      Rect: [72, 690, 200, 714],
      QuadPoints: [72, 714, 200, 714, 72, 690, 200, 690],
      C: [1, 1, 0],
      NM: PDFString.of('hl'),
    }),
    context.obj({
      Type: 'Annot',
      Subtype: 'Ink',
      Rect: [100, 400, 200, 500],
      InkList: [[100, 400, 200, 500]],
      C: [0, 0, 0],
      NM: PDFString.of('ink'),
    }),
  ].map((dict) => context.register(dict));
  page.node.set(PDFName.of('Annots'), context.obj(annots));
  return document.save();
}

/** One page holding a blue 12 pt text box that gives its look in DA, DS and RC alike. */
async function styledTextBoxPdf(): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const page = document.addPage([612, 792]);
  const { context } = document;
  const box = context.obj({
    Type: 'Annot',
    Subtype: 'FreeText',
    Rect: [100, 500, 400, 600],
    NM: PDFString.of('box'),
    Contents: PDFString.of('Old words'),
    DA: PDFString.of('/Helv 12 Tf 0 0 1 rg'),
    DS: PDFString.of('font: Helvetica 12pt; color:#0000FF'),
    RC: PDFString.of(
      '<?xml version="1.0"?><body xmlns="http://www.w3.org/1999/xhtml" style="font:Helvetica 12pt;color:#0000FF">' +
        '<p dir="ltr">Old words</p></body>',
    ),
    F: 4,
  });
  page.node.set(PDFName.of('Annots'), context.obj([context.register(box)]));
  return document.save();
}

/** Page 1's annotations by their NM. */
function annotationsByName(document: PDFDocument): Map<string, PDFDict> {
  return new Map(
    (document.getPage(0).node.Annots()?.asArray() ?? []).map((ref) => {
      const dict = document.context.lookup(ref) as PDFDict;
      const name = dict.lookup(PDFName.of('NM'));
      return [name instanceof PDFString || name instanceof PDFHexString ? name.decodeText() : '', dict];
    }),
  );
}

function numbersOf(dict: PDFDict, key: string): number[] {
  const value = dict.lookup(PDFName.of(key));
  const flat = (item: unknown): number[] =>
    item instanceof PDFArray ? item.asArray().flatMap(flat) : [Math.round(Number(String(item)) * 100) / 100];
  return value ? flat(value) : [];
}

/** Page 1 drawn by PDF.js at one pixel per unit. */
async function pagePicture(bytes: Uint8Array): Promise<HTMLCanvasElement> {
  const proxy = await pdfDocumentManager.createDocument(bytes);
  try {
    const page = await proxy.getPage(1);
    const viewport = page.getViewport({ scale: 1 });
    const target = document.createElement('canvas');
    target.width = viewport.width;
    target.height = viewport.height;
    await page.render({ canvas: target, viewport }).promise;
    return target;
  } finally {
    await pdfDocumentManager.destroyDocument(proxy);
  }
}

async function pixelAt(bytes: Uint8Array, x: number, y: number): Promise<number[]> {
  const picture = await pagePicture(bytes);
  return [...picture.getContext('2d')!.getImageData(x, picture.height - y, 1, 1).data].slice(0, 3);
}

/** The leftmost and rightmost x (page units) of red pixels inside a box of page 1 (its border left out). */
async function redSpan(
  bytes: Uint8Array,
  [boxLeft, bottom, boxRight, top]: [number, number, number, number],
): Promise<[number, number]> {
  const picture = await pagePicture(bytes);
  const rows = picture.getContext('2d')!.getImageData(0, picture.height - top, picture.width, top - bottom);
  let [left, right] = [Infinity, -Infinity];
  for (let at = 0; at < rows.data.length; at += 4) {
    const [r, g, b] = [rows.data[at]!, rows.data[at + 1]!, rows.data[at + 2]!];
    const x = (at / 4) % rows.width;
    if (x > boxLeft + 4 && x < boxRight - 4 && r > 180 && g < 100 && b < 100)
      [left, right] = [Math.min(left, x), Math.max(right, x)];
  }
  return [left, right];
}

export const viewerChecks: Record<string, Check> = {
  async 'the file\u2019s own annotations move, resize and take new colours through a save'() {
    const source = await shapesPdf();
    const existing = await readExistingAnnotations(new Blob([source.slice()]));
    expectEqual(
      existing.map((item) => [item.id, item.color, item.fillColor]),
      [
        ['sq-move', null, null],
        ['sq-paint', '#ff0000', '#0000ff'],
        ['hl', '#ffff00', null],
        ['ink', '#000000', null],
      ],
      'colours are read',
    );
    const moveEdit = { rect: [100, 300, 200, 350] as [number, number, number, number] };
    const preview = await renderEditedLook(source, existing[0]!, moveEdit, 1);
    expectEqual(
      preview && [
        preview.width,
        preview.height,
        ...preview.rgba.slice((25 * 100 + 50) * 4, (25 * 100 + 50) * 4 + 4),
      ],
      [100, 50, 0, 0, 255, 255],
      'the moved square is drawn alone, as its own appearance has it',
    );
    const saved = await writeEdits(source, [], {
      annotations: existing,
      edits: {
        'sq-move': moveEdit,
        'sq-paint': { color: '#00ff00', opacity: 0.5 },
        hl: { rect: [72, 590, 200, 614] },
        ink: { rect: [300, 400, 500, 600] },
      },
    });
    const document = await PDFDocument.load(saved);
    const byName = annotationsByName(document);
    expectEqual(numbersOf(byName.get('sq-move')!, 'Rect'), [100, 300, 200, 350], 'the square moved');
    expectEqual(
      [
        numbersOf(byName.get('sq-paint')!, 'C'),
        numbersOf(byName.get('sq-paint')!, 'IC'),
        numbersOf(byName.get('sq-paint')!, 'CA'),
      ],
      [[0, 1, 0], [0, 0, 1], [0.5]],
      'the other square takes the new stroke colour and opacity and keeps its fill',
    );
    expectEqual(
      numbersOf(byName.get('hl')!, 'QuadPoints'),
      [72, 614, 200, 614, 72, 590, 200, 590],
      'the highlight\u2019s pieces move with it',
    );
    expectEqual(
      numbersOf(byName.get('ink')!, 'InkList'),
      [300, 400, 500, 600],
      'the stroke is scaled into the new bounds',
    );
    expectEqual(
      await pixelAt(saved, 150, 325),
      [0, 0, 255],
      'another reader draws the moved square at its new place',
    );
    expectEqual(await pixelAt(saved, 150, 125), [255, 255, 255], 'and nothing at its old place');
  },

  async 'the file\u2019s own annotations read, edit, delete and take replies through a save'() {
    const source = await commentedPdf();
    const existing = await readExistingAnnotations(new Blob([source.slice()]));
    expectEqual(
      existing.map((item) => [item.id, item.subtype, item.contents, item.author, item.modified]),
      [
        ['c-1', Subtype.Text, 'Please check', 'Alice', 'D:20240305123000Z'],
        [`obj-${existing[1]?.objectNumber}`, Subtype.Highlight, 'Why this?', '', ''],
        [`obj-${existing[2]?.objectNumber}`, Subtype.Link, '', '', ''],
      ],
      'popups are not part of the model; the file\u2019s link is, so it can be deleted and cleared',
    );
    const [note, highlight] = existing;
    const reply: PendingAnnotation = {
      ...base('reply-1', 'textComment', Subtype.Text, '#ffd54f'),
      rect: note!.rect,
      contents: 'Done',
      author: 'Guest',
      customData: undefined,
      inReplyToId: 'c-1',
    };
    const saved = await writeEdits(source, [reply], {
      annotations: existing,
      edits: { 'c-1': { contents: 'Please check again' }, [highlight!.id]: { deleted: true } },
    });
    const entries = annotationEntries(await PDFDocument.load(saved));
    const kept = entries.find((entry) => entry.name === 'c-1');
    expectEqual(
      [kept?.contents, kept?.author],
      ['Please check again', 'Alice'],
      'the note keeps its author and takes the new text',
    );
    expectEqual(
      entries.map((entry) => entry.subtype).sort(),
      ['/Link', '/Popup', '/Text', '/Text'],
      'the highlight left with its popup; the note, its popup and the link stay',
    );
    const written = entries.find((entry) => entry.name === 'reply-1');
    expectEqual(
      [written?.contents, written?.author, written?.inReplyTo],
      ['Done', 'Guest', kept?.ref],
      'the reply answers the note',
    );
    const reread = await readExistingAnnotations(new Blob([saved.slice()]));
    expectEqual(
      reread
        .filter((item) => item.subtype !== Subtype.Link)
        .map((item) => [item.id, item.inReplyToId, item.replyType]),
      [
        ['c-1', null, null],
        ['reply-1', 'c-1', 'Reply'],
      ],
      'the saved thread reads back',
    );
  },

  async 'viewer save writes annotations other readers see, with their tools'() {
    const source = await textPdf(['Hello annotated world']);
    const saved = await writeEdits(source, [
      { ...base('h', 'highlight', Subtype.Highlight, '#ffd54f'), quads: [[72, 695, 200, 720]], opacity: 0.6 },
      {
        ...base('i', 'ink', Subtype.Ink, '#1f2933'),
        strokes: [
          [
            [100, 500],
            [150, 520],
            [200, 480],
          ],
        ],
      },
      { ...base('s', 'square', Subtype.Square, '#cf5b5b'), fillColor: '#0000ff', opacity: 0.5 },
      {
        ...base('n', 'note', Subtype.FreeText, '#1b1b1b'),
        contents: 'Note',
        fontSize: 12,
        backgroundColor: '#fff8e1',
      },
    ]);
    const read = readAnnotations(await PDFDocument.load(saved));
    expectEqual(
      read.map(({ subtype, toolId }) => [subtype, toolId]),
      [
        ['/Highlight', 'highlight'],
        ['/Ink', 'ink'],
        ['/Square', 'square'],
        ['/FreeText', 'note'],
      ],
      'subtypes and tools',
    );
    expectEqual(
      read.slice(0, 3).map((item) => item.colour),
      [
        [255, 213, 79],
        [31, 41, 51],
        [207, 91, 91],
      ],
      'colours',
    );
    expectTrue(
      read.every((item) => item.hasAppearance),
      'every annotation has an appearance',
    );
    expectTrue((await pageText(saved)).includes('Hello annotated world'), 'the page text stays');
  },

  async 'insertion and replacement carets are written with their tools, colour and comment'() {
    const saved = await writeEdits(await textPdf(['Fix this word']), [
      {
        ...base('ins', 'insertText', Subtype.Caret, '#E44234'),
        rect: [100, 690, 114, 704],
        contents: 'a comma',
      },
      {
        ...base('rep', 'replaceText', Subtype.Caret, '#E44234'),
        rect: [72, 695, 200, 720],
        contents: 'that',
      },
    ]);
    const document = await PDFDocument.load(saved);
    expectEqual(
      readAnnotations(document).map(({ subtype, toolId, colour }) => [subtype, toolId, colour]),
      [
        ['/Caret', 'insertText', [228, 66, 52]],
        ['/Caret', 'replaceText', [228, 66, 52]],
      ],
      'two carets of their tools',
    );
    expectEqual(
      annotationEntries(document).map((entry) => entry.contents),
      ['a comma', 'that'],
      'each holds its comment',
    );
  },

  async 'a stamp is written with its picture as its appearance'() {
    const canvas = document.createElement('canvas');
    canvas.width = 40;
    canvas.height = 20;
    const context = canvas.getContext('2d')!;
    context.fillStyle = '#ff0000';
    context.fillRect(0, 0, 40, 20);
    const saved = await writeEdits(await textPdf(['Stamped page']), [
      { ...base('st', 'stamp', Subtype.Stamp, '#000000'), imageSrc: canvas.toDataURL('image/png') },
    ]);
    const read = readAnnotations(await PDFDocument.load(saved));
    expectEqual(
      read.map(({ subtype, toolId, hasAppearance }) => [subtype, toolId, hasAppearance]),
      [['/Stamp', 'stamp', true]],
      'one stamp with an appearance',
    );
    // The page picture shows the red stamp where it was placed ([72, 600, 300, 640]).
    expectEqual(await pixelAt(saved, 186, 620), [255, 0, 0], 'the stamp picture is drawn');
  },

  async 'links, polygons, polylines and aligned text boxes are written so other readers see them'() {
    const source = await textPdf(['Shapes and links']);
    const note: PendingAnnotation = {
      ...base('note-1', 'textComment', Subtype.Text, '#ffd54f'),
      rect: [300, 690, 324, 714],
    };
    const saved = await writeEdits(source, [
      note,
      attachedLink(note, 'https://example.org/help', 'link-1'),
      {
        ...base('pg', 'polygon', Subtype.Polygon, '#cf5b5b'),
        rect: [98, 398, 202, 502],
        vertices: [
          [100, 400],
          [200, 400],
          [150, 500],
        ],
        fillColor: '#0000ff',
      },
      {
        ...base('pl', 'polyline', Subtype.PolyLine, '#1565c0'),
        rect: [298, 398, 402, 452],
        vertices: [
          [300, 400],
          [350, 450],
          [400, 400],
        ],
      },
      {
        ...base('tb', 'text', Subtype.FreeText, '#ff0000'),
        rect: [72, 200, 372, 240],
        contents: 'Centred',
        fontSize: 20,
        textAlign: 1,
        backgroundColor: 'transparent',
      },
    ]);
    const document = await PDFDocument.load(saved);
    const byName = annotationsByName(document);
    const link = byName.get('link-1')!;
    const action = link.lookup(PDFName.of('A')) as PDFDict | undefined;
    const uri = action?.lookup(PDFName.of('URI'));
    expectEqual(
      [
        link.lookup(PDFName.of('Subtype'))?.toString(),
        action?.lookup(PDFName.of('S'))?.toString(),
        uri instanceof PDFString || uri instanceof PDFHexString ? uri.decodeText() : null,
        link.lookup(PDFName.of('RT'))?.toString(),
        link.lookup(PDFName.of('IRT')) === byName.get('note-1'),
      ],
      ['/Link', '/URI', 'https://example.org/help', '/Group', true],
      'the link leads to its address and is grouped with the note it names',
    );
    expectEqual(
      [numbersOf(byName.get('pg')!, 'Vertices'), numbersOf(byName.get('pg')!, 'IC')],
      [
        [100, 400, 200, 400, 150, 500],
        [0, 0, 1],
      ],
      'the polygon keeps its corners and fill',
    );
    expectEqual(numbersOf(byName.get('pl')!, 'Vertices'), [300, 400, 350, 450, 400, 400], 'the polyline');
    const box = byName.get('tb')!;
    const appearance = box.lookup(PDFName.of('DA'));
    expectEqual(
      [
        numbersOf(box, 'Q'),
        appearance instanceof PDFString || appearance instanceof PDFHexString
          ? appearance.decodeText()
          : null,
      ],
      [[1], '/Helv 20 Tf 1.000 0.000 0.000 rg'],
      'the text box is centred in red',
    );
    // Another reader draws the red text in the middle of the 300-wide box, not at its left edge.
    const [left, right] = await redSpan(saved, [72, 204, 372, 236]);
    expectTrue(left > 150 && right < 300, `the text is drawn centred: ${left}..${right}`);
    const reread = await readExistingAnnotations(new Blob([saved.slice()]));
    expectEqual(
      reread
        .filter((item) => item.subtype === Subtype.Link)
        .map((item) => [item.id, item.inReplyToId, item.replyType, item.uri]),
      [['link-1', 'note-1', 'Group', 'https://example.org/help']],
      'the attached link reads back with its address',
    );
  },

  async 'a link with an address other than web or mail is never written'() {
    const note = base('n', 'textComment', Subtype.Text, '#ffd54f');
    let refused = '';
    try {
      await writeEdits(await textPdf(['x']), [
        note,
        { ...attachedLink(note, 'https://example.org/', 'l'), uri: 'javascript:app.alert(1)' },
      ]);
    } catch (error) {
      refused = error instanceof Error ? error.message : String(error);
    }
    expectTrue(refused.includes('http, https or mailto'), `the save refuses it: ${refused}`);
  },

  async 'a file\u2019s own text box takes a new size, colour, alignment and text in every entry it has'() {
    const source = await styledTextBoxPdf();
    const existing = await readExistingAnnotations(new Blob([source.slice()]));
    const saved = await writeEdits(source, [], {
      annotations: existing,
      edits: { box: { textColor: '#ff0000', fontSize: 24, textAlign: 1, contents: 'New words' } },
    });
    const box = annotationsByName(await PDFDocument.load(saved)).get('box')!;
    const text = (key: string) => {
      const value = box.lookup(PDFName.of(key));
      return value instanceof PDFString || value instanceof PDFHexString ? value.decodeText() : '';
    };
    expectEqual(text('DA'), '/Helv 24 Tf 1 0 0 rg', 'the default appearance');
    expectEqual(text('DS'), 'font: Helvetica 24pt; color:#ff0000', 'the default style');
    expectTrue(
      text('RC').includes('style="font:Helvetica 24pt;color:#ff0000"') &&
        text('RC').includes('<p dir="ltr">New words</p></body>') &&
        !text('RC').includes('Old words'),
      `the rich text: ${text('RC')}`,
    );
    expectEqual([numbersOf(box, 'Q'), text('Contents')], [[1], 'New words'], 'alignment and text');
    const [again] = await readExistingAnnotations(new Blob([saved.slice()]));
    expectEqual(
      again && [again.fontSize, again.textColor, again.textAlign],
      [24, '#ff0000', 1],
      'read back as the new look',
    );
    const [left, right] = await redSpan(saved, [100, 500, 400, 600]);
    expectTrue(left < right, 'another reader draws the text in red');
  },

  async 'viewer save removes redacted text and keeps the rest'() {
    const source = await textPdf(['public secret public', 'keep this line']);
    const before = await pageText(source);
    expectTrue(before.includes('secret'), 'the word is there before');
    // "secret" sits after "public " at 20 pt Helvetica: about x 140..205 on the baseline at y 700.
    const mark = {
      ...base('m', 'redact', Subtype.Redact, '#000000'),
      rect: [138, 694, 206, 716] as [number, number, number, number],
      applied: true,
    };
    const saved = await writeEdits(source, [mark]);
    const after = await pageText(saved);
    expectTrue(!after.includes('secret'), `the redacted word is gone: ${after}`);
    expectTrue(after.includes('keep this line'), 'the other line stays');
    expectTrue(after.includes('public'), 'the neighbouring words stay');
    expectEqual(
      readAnnotations(await PDFDocument.load(saved)).length,
      0,
      'no redaction annotation is left behind',
    );
  },
};
