import { describe, expect, it } from 'vitest';

import { safeExternalUrl, shortLinkLabel } from './safeUrl';

describe('safe external URLs', () => {
  it.each([
    ['https://example.org/a', 'https://example.org/a'],
    ['HTTP://Example.org', 'http://example.org/'],
    ['mailto:someone@example.org', 'mailto:someone@example.org'],
    ['  https://example.org/x  ', 'https://example.org/x'],
    ['javascript:alert(1)', null],
    ['JaVaScRiPt:alert(1)', null],
    ['file:///etc/passwd', null],
    ['data:text/html,<b>x</b>', null],
    ['vbscript:msgbox', null],
    ['not a url', null],
  ])('%s → %s', (raw, expected) => {
    expect(safeExternalUrl(raw)).toBe(expected);
  });

  it('resolves relative links against the page, still refusing other schemes', () => {
    expect(safeExternalUrl('/docs', 'https://example.org/a/b')).toBe('https://example.org/docs');
    expect(safeExternalUrl('docs', 'file:///home/x/')).toBeNull();
  });
});

describe('link labels', () => {
  it.each([
    ['https://example.org/', 'example.org'],
    ['https://example.org/a/very/long/path/that/goes/on', 'example.org/a/very/long/path/tha…'],
    ['mailto:a@b.c', 'a@b.c'],
  ])('%s → %s', (href, label) => {
    expect(shortLinkLabel(href)).toBe(label);
  });
});
