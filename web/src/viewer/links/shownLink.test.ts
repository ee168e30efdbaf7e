// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { safeExternalUrl } from '../../boot/desktop';
import type { PageLink } from '../engine/pageLinks';
import { linkAction, withObjectNumbers } from './shownLink';

const rect: PageLink['rect'] = [0, 0, 10, 10];
const safe = (url: string) => safeExternalUrl(url, 'tauri://localhost/viewer');

describe('where a click on a link goes', () => {
  it.each<[string, Partial<PageLink>, ReturnType<typeof linkAction>]>([
    ['a page of the document', { targetPage: 3, targetTop: 500 }, { kind: 'page', page: 3 }],
    ['a web address', { url: 'https://example.org/a' }, { kind: 'open', url: 'https://example.org/a' }],
    ['a mail address', { url: 'mailto:a@example.org' }, { kind: 'open', url: 'mailto:a@example.org' }],
    ['a script', { url: 'javascript:alert(1)' }, { kind: 'refuse', target: 'javascript:alert(1)' }],
    ['a local file', { url: 'file:///etc/passwd' }, { kind: 'refuse', target: 'file:///etc/passwd' }],
    // Relative to the application's own page: not the web.
    ['a relative address', { url: 'other.html' }, { kind: 'refuse', target: 'other.html' }],
    ['an application launch', { refused: 'tool.exe' }, { kind: 'refuse', target: 'tool.exe' }],
  ])('%s', (_, target, expected) => {
    expect(linkAction({ id: 'l', rect, ...target }, safe)).toEqual(expected);
  });
});

describe('pairing the engine’s links with the file’s link objects', () => {
  const link = (id: string, at: number): PageLink => ({
    id,
    rect: [at, 700, at + 50, 720],
    url: 'https://example.org',
  });

  it('pairs by place, in order where two links share one, and leaves a link without partner unnamed', () => {
    const links = [link('a', 10), link('b', 100), link('c', 100), link('d', 300)];
    const stored = [
      { objectNumber: 12, rect: [100, 700, 150, 720] },
      { objectNumber: 7, rect: [10.004, 700, 60, 719.996] },
      { objectNumber: 13, rect: [100, 700, 150, 720] },
      { objectNumber: 9, rect: [200, 700, 250, 720] },
    ];
    expect(withObjectNumbers(links, stored).map((shown) => [shown.id, shown.objectNumber])).toEqual([
      ['a', 7],
      ['b', 12],
      ['c', 13],
      ['d', null],
    ]);
  });
});
