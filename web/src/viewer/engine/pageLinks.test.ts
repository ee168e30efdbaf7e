// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { readPageLinks, type PageLink } from './pageLinks';
import { linkPdf, rotatedLinkPdf, type LinkSpec } from './testing/fixtures';
import { openInEngine } from './testing/nodeEngine';

async function linksOfPages(bytes: Uint8Array): Promise<PageLink[][]> {
  const { engine, doc } = await openInEngine(bytes);
  const links = await Promise.all(doc.pages.map((page) => readPageLinks(engine, doc, page)));
  await engine.closeDocument(doc).toPromise();
  return links;
}

const expectRect = (rect: number[], expected: number[]) =>
  rect.forEach((value, index) => expect(value).toBeCloseTo(expected[index]!, 1));

describe('page links from the engine', () => {
  const rect = [100, 600, 250, 630];
  const cases: Array<{ name: string; spec: LinkSpec; expected: Partial<PageLink> | null }> = [
    {
      name: 'a web address',
      spec: { rect, uri: 'https://example.org/a?b=1' },
      expected: { url: 'https://example.org/a?b=1' },
    },
    // Kept as stated: the layer refuses it when clicked, and shows it as refused.
    {
      name: 'a script address',
      spec: { rect, uri: 'javascript:alert(1)' },
      expected: { url: 'javascript:alert(1)' },
    },
    {
      name: 'a go-to action to a spot',
      spec: { rect, goTo: 1, view: ['XYZ', 72, 500, null] },
      expected: { targetPage: 1, targetLeft: 72, targetTop: 500 },
    },
    {
      name: 'a destination fitting the width below a top',
      spec: { rect, dest: 2, view: ['FitH', 300] },
      expected: { targetPage: 2, targetTop: 300 },
    },
    {
      name: 'a destination without a spot',
      spec: { rect, dest: 2, view: ['XYZ', null, null, null] },
      expected: { targetPage: 2, targetLeft: undefined, targetTop: undefined },
    },
    { name: 'a file launch', spec: { rect, launch: 'tool.exe' }, expected: { refused: 'tool.exe' } },
    {
      name: 'a link of no size',
      spec: { rect: [100, 600, 100, 630], uri: 'https://example.org' },
      expected: null,
    },
  ];

  it.each(cases)('$name', async ({ spec, expected }) => {
    const [links] = await linksOfPages(await linkPdf([spec]));
    if (!expected) {
      expect(links).toEqual([]);
      return;
    }
    expect(links).toHaveLength(1);
    expect(links![0]).toMatchObject(expected);
    expectRect(links![0]!.rect, rect);
  });

  it('places links in the page space of pages of every rotation', async () => {
    const rotations = [0, 90, 180, 270];
    const pages = await linksOfPages(
      await rotatedLinkPdf({ rect: [50, 700, 200, 720], uri: 'https://example.org' }, rotations),
    );
    expect(pages).toHaveLength(rotations.length);
    for (const links of pages) {
      expect(links).toHaveLength(1);
      expectRect(links[0]!.rect, [50, 700, 200, 720]);
    }
  });
});
