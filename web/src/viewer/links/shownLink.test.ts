import { describe, expect, it } from 'vitest';

import { safeExternalUrl } from '../../boot/desktop';
import type { PageLink } from '../engine/pageLinks';
import { linkAction } from './shownLink';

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
