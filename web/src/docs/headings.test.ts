// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { MANUAL } from './manual';
import { extractHeadings, slugOf } from './headings';

describe('manual anchors', () => {
  it('numbers repeats, drops emphasis, skips fenced text and names empty ones', () => {
    const page = [
      '# Title',
      '## Run',
      'text',
      '## Run',
      '### *Quick* **start** `now`',
      '```sh',
      '## not a heading',
      '```',
      '## ???',
      '#### Too deep',
      '> ## Quoted',
    ].join('\n');
    expect(extractHeadings(page).map(({ depth, text, anchor }) => [depth, text, anchor])).toEqual([
      [2, 'Run', 'run'],
      [2, 'Run', 'run-1'],
      [3, 'Quick start now', 'quick-start-now'],
      [2, '???', 'section'],
      [2, 'Quoted', 'quoted'],
    ]);
  });

  it.each([
    ['Install on Debian 12', 'install-on-debian-12'],
    ['  --Ünïcode--  ', 'n-code'],
    ['', 'section'],
  ])('%j → %s', (text, slug) => expect(slugOf(text)).toBe(slug));

  it('has six pages, each reachable from the navigation', () => {
    const listed = MANUAL.nav.flatMap((section) => section.items.map((item) => item.id));
    expect(listed).toEqual([
      'getting-started',
      'tools',
      'install/desktop',
      'install/server',
      'install/external-tools',
      'about/credits',
    ]);
    for (const id of listed) expect(MANUAL.docs[id]?.markdown.length).toBeGreaterThan(100);
  });
});
