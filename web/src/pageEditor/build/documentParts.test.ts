// @vitest-environment node
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import {
  PDFArray,
  PDFDict,
  PDFDocument,
  PDFHexString,
  PDFName,
  PDFRef,
  PDFString,
  StandardFonts,
  type PDFObject,
} from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';

import type { EditorPage } from '../state/types';
import { buildTrackPdf } from './buildTrack';

vi.mock('../../engines/pdfium/pdfiumWasm', () => import('../../testing/installedPdfium'));
vi.setConfig({ testTimeout: 60_000 });

const name = PDFName.of;

/** What `qpdf --check` says is wrong with the bytes; empty when nothing is, or qpdf is not installed. */
function qpdfComplaints(bytes: Uint8Array): string {
  const dir = mkdtempSync(join(tmpdir(), 'vq-parts-'));
  try {
    writeFileSync(join(dir, 'built.pdf'), bytes);
    const result = spawnSync('qpdf', ['--check', join(dir, 'built.pdf')], { encoding: 'utf8' });
    return result.error || result.status === 0 ? '' : `${result.stdout}${result.stderr}`;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/**
 * Three pages and what a file keeps around them: a title, a bookmark to each page and a
 * named target for each, page labels, an attached file, a form with a field on pages 2
 * and 3, and a layer on page 3 that the file hides.
 */
async function manual(): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const { context } = document;
  document.setTitle('The Manual');
  const font = await document.embedFont(StandardFonts.Helvetica);
  const pages = ['One', 'Two', 'Three'].map((label) => {
    const page = document.addPage([300, 300]);
    page.drawText(label, { x: 20, y: 250, size: 20, font });
    return page;
  });
  const layer = context.register(context.obj({ Type: 'OCG', Name: PDFString.of('Hidden') }));
  const third = pages[2]!;
  third.node.Resources()!.set(name('Properties'), context.obj({ L0: layer }));
  third.pushOperators(); // keeps the content an array the layer's stream joins
  const hidden = context.flateStream('/OC /L0 BDC 0 0 1 rg 0 0 300 300 re f EMC');
  third.node.addContentStream(context.register(hidden));
  document.catalog.set(
    name('OCProperties'),
    context.obj({ OCGs: [layer], D: context.obj({ BaseState: 'ON', OFF: [layer] }) }),
  );

  const form = document.getForm();
  form.createTextField('onTwo').addToPage(pages[1]!, { x: 20, y: 100, width: 150, height: 20 });
  form.createTextField('onThree').addToPage(pages[2]!, { x: 20, y: 100, width: 150, height: 20 });

  // Links on page 3, as TeX writes them: to page 1 through a target array of its own, which
  // the bookmark to page 1 shares, and written inline; to page 2 inline. The engine imports
  // page 3 first here, before the page its links lead to.
  const toOne = context.register(context.obj([pages[0]!.ref, 'Fit']));
  const link = (target: Record<string, unknown>) =>
    context.register(context.obj({ Type: 'Annot', Subtype: 'Link', Rect: [0, 0, 10, 10], ...target }));
  for (const target of [
    { A: { S: 'GoTo', D: toOne } },
    { Dest: [pages[0]!.ref, 'Fit'] },
    { Dest: [pages[1]!.ref, 'Fit'] },
  ])
    third.node.lookup(name('Annots'), PDFArray).push(link(target));

  const outline = context.nextRef();
  const items = pages.map(() => context.nextRef());
  ['One', 'Two', 'Three'].forEach((title, index) => {
    const item = context.obj({
      Title: PDFHexString.fromText(title),
      Parent: outline,
      ...(index === 0 ? { A: { S: 'GoTo', D: toOne } } : { Dest: [pages[index]!.ref, 'Fit'] }),
    });
    if (index > 0) item.set(name('Prev'), items[index - 1]!);
    if (index < 2) item.set(name('Next'), items[index + 1]!);
    context.assign(items[index]!, item);
  });
  context.assign(outline, context.obj({ Type: 'Outlines', First: items[0]!, Last: items[2]!, Count: 3 }));
  document.catalog.set(name('Outlines'), outline);

  await document.attach(new TextEncoder().encode('notes'), 'notes.txt', { mimeType: 'text/plain' });
  // Targets in a tree of two leaves, as a long document's are.
  const leaf = (first: string, last: string, pairs: PDFObject[]) =>
    context.register(context.obj({ Limits: [PDFString.of(first), PDFString.of(last)], Names: pairs }));
  const dests = context.obj({
    Kids: [
      leaf('one', 'three', [
        PDFString.of('one'),
        context.obj([pages[0]!.ref, 'Fit']),
        PDFString.of('three'),
        context.obj({ D: [pages[2]!.ref, 'Fit'] }),
      ]),
      leaf('two', 'two', [PDFString.of('two'), context.obj([pages[1]!.ref, 'Fit'])]),
    ],
  });
  // Roman numerals for the first page, then 1, 2.
  document.catalog.set(
    name('PageLabels'),
    context.obj({ Nums: [0, context.obj({ S: 'r' }), 1, context.obj({ S: 'D' })] }),
  );
  // The attachment joins these names as the file is written.
  document.catalog.set(name('Names'), context.obj({ Dests: dests }));
  return document.save({ useObjectStreams: false });
}

const page = (sourcePageNumber: number): EditorPage => ({
  kind: 'source',
  id: `p${sourcePageNumber}`,
  sourceFileId: 'manual',
  sourcePageNumber,
  rotation: 0,
  width: 300,
  height: 300,
});

describe('the parts of a file around its pages, after a page editor save', () => {
  it('keep pointing at the pages where they now are: page 2 deleted and the other two swapped', async () => {
    const source = await manual();
    const built = await buildTrackPdf([page(3), page(1)], async () => source);
    const saved = await PDFDocument.load(built);
    const { context, catalog } = saved;
    const [first, second] = saved.getPages().map((each) => each.ref);
    const at = (object: PDFObject | undefined) => context.lookup(object);
    const dictAt = (object: PDFObject | undefined) => {
      const value = at(object);
      return value instanceof PDFDict ? value : undefined;
    };
    const destPage = (dest: PDFObject | undefined) => {
      const value = at(dest);
      const array = value instanceof PDFDict ? at(value.get(name('D'))) : value;
      return array instanceof PDFArray ? array.get(0) : undefined;
    };

    expect(saved.getTitle()).toBe('The Manual');

    // Every bookmark stays; the one whose page is gone leads nowhere.
    const bookmarks: Array<[string | undefined, PDFObject | undefined]> = [];
    let item = at(dictAt(catalog.get(name('Outlines')))?.get(name('First')));
    while (item instanceof PDFDict) {
      const title = at(item.get(name('Title')));
      bookmarks.push([
        title instanceof PDFHexString ? title.decodeText() : undefined,
        destPage(item.get(name('Dest')) ?? dictAt(item.get(name('A')))?.get(name('D'))),
      ]);
      item = at(item.get(name('Next')));
    }
    expect(bookmarks).toEqual([
      ['One', second],
      ['Two', undefined],
      ['Three', first],
    ]);

    // Page 3's links lead where page 1 went; the one to page 2 leads nowhere.
    const links = saved
      .getPages()[0]!
      .node.lookup(name('Annots'), PDFArray)
      .asArray()
      .map((ref) => dictAt(ref)!)
      .filter((annotation) => annotation.get(name('Subtype')) === name('Link'))
      .map((annotation) =>
        destPage(annotation.get(name('Dest')) ?? dictAt(annotation.get(name('A')))?.get(name('D'))),
      );
    expect(links).toEqual([second, second, undefined]);

    // Link targets by name: the gone page's name goes, the others follow their pages.
    const names = catalog.lookup(name('Names'), PDFDict);
    const byName = new Map<string, PDFObject | undefined>();
    for (const kid of (at(dictAt(names.get(name('Dests')))?.get(name('Kids'))) as PDFArray).asArray()) {
      const targets = (at(dictAt(kid)?.get(name('Names'))) as PDFArray).asArray();
      for (let index = 0; index + 1 < targets.length; index += 2)
        byName.set((at(targets[index]) as PDFString).decodeText(), destPage(targets[index + 1]));
    }
    expect([...byName]).toEqual([
      ['one', second],
      ['three', first],
    ]);
    expect(dictAt(names.get(name('EmbeddedFiles')))).toBeDefined();

    // The form keeps the field of the page that stayed, on that page.
    expect(
      saved
        .getForm()
        .getFields()
        .map((field) => field.getName()),
    ).toEqual(['onThree']);
    const field = saved.getForm().getTextField('onThree');
    const [widget] = field.acroField.getWidgets();
    expect(widget!.P()).toEqual(first);
    expect(widget!.dict.get(name('Parent'))).toEqual(field.ref);

    // Each page keeps its label: "2", then "i".
    const labels = catalog.lookup(name('PageLabels'), PDFDict).lookup(name('Nums'), PDFArray);
    expect(
      labels.asArray().map((item) => {
        const spec = at(item);
        return spec instanceof PDFDict
          ? Object.fromEntries(
              [...spec.entries()].map(([key, value]) => [key.decodeText(), value.toString()]),
            )
          : item.toString();
      }),
    ).toEqual(['0', { S: '/D', St: '2' }, '1', { S: '/r' }]);

    // The layer stays hidden: the page's own layer is the one the file turns off.
    const properties = saved.getPages()[0]!.node.Resources()!.lookup(name('Properties'), PDFDict);
    const layer = properties.get(name('L0'));
    const config = catalog.lookup(name('OCProperties'), PDFDict).lookup(name('D'), PDFDict);
    expect(config.lookup(name('OFF'), PDFArray).asArray()).toEqual([layer]);
    expect(layer).toBeInstanceOf(PDFRef);

    expect(qpdfComplaints(built)).toBe('');
  });
});
