// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { shortLinkLabel } from './linkLabel';

describe('link labels', () => {
  it.each([
    ['https://example.org/', 'example.org'],
    ['https://example.org/a/very/long/path/that/goes/on', 'example.org/a/very/long/path/tha…'],
    ['mailto:a@b.c', 'a@b.c'],
    ['not a url', 'not a url'],
  ])('%s → %s', (href, label) => {
    expect(shortLinkLabel(href)).toBe(label);
  });
});
