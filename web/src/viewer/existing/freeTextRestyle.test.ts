// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { freeTextLook } from './freeTextLook';
import {
  restyleDeclarations,
  restyleDefaultAppearance,
  restyledEntries,
  restyleRichText,
} from './freeTextRestyle';

const RICH =
  '<?xml version="1.0"?><body xmlns="http://www.w3.org/1999/xhtml" style="font:Helvetica 12pt;color:#000000;text-align:left">' +
  '<p dir="ltr">Old <span style="font-size:12pt;color:#ff0000;background-color:#ffffff">words</span></p></body>';

describe('restyling a file’s own text box', () => {
  it.each([
    [
      'size and RGB fill',
      '/Helv 12 Tf 0 0 1 rg',
      { fontSize: 18, textColor: '#ff0000' },
      '/Helv 18 Tf 1 0 0 rg',
    ],
    [
      'grey fill, font kept',
      '0.5 g /Helvetica-Bold 9.5 Tf',
      { textColor: '#00ff00' },
      '/Helvetica-Bold 9.5 Tf 0 1 0 rg',
    ],
    [
      'CMYK fill replaced, stroke colour kept',
      '/F1 10 Tf 1 0 0 RG 0 1 1 0 k',
      { textColor: '#808080' },
      '/F1 10 Tf 1 0 0 RG 0.502 0.502 0.502 rg',
    ],
    ['auto size becomes the chosen size', '/Helv 0 Tf 0 g', { fontSize: 9 }, '/Helv 9 Tf 0 g'],
    ['no entry at all', '', { fontSize: 14, textColor: '#0000ff' }, '/Helv 14 Tf 0 0 1 rg'],
  ])('default appearance: %s', (_name, da, change, expected) => {
    expect(restyleDefaultAppearance(da, change)).toBe(expected);
  });

  it.each([
    [
      'shorthand size and colour',
      'font: Helvetica 12pt; color:#FF0000',
      { fontSize: 20, textColor: '#00aa00' },
      'font: Helvetica 20pt; color:#00aa00',
    ],
    [
      'background colour untouched, missing colour added',
      'font-size:9pt;background-color:#fff',
      { textColor: '#123456' },
      'font-size:9pt;background-color:#fff; color:#123456',
    ],
    [
      'missing size added',
      'font-family:Helvetica;',
      { fontSize: 11 },
      'font-family:Helvetica; font-size:11pt',
    ],
    [
      'alignment only where declared',
      'font: Helvetica 12pt',
      { textAlign: 2 as const },
      'font: Helvetica 12pt',
    ],
  ])('default style: %s', (_name, ds, change, expected) => {
    expect(restyleDeclarations(ds, change, true)).toBe(expected);
  });

  it('rich text: every style attribute follows, the text and other properties stay', () => {
    const next = restyleRichText(RICH, { fontSize: 16, textColor: '#0000ff', textAlign: 1 });
    expect(next).toContain('style="font:Helvetica 16pt;color:#0000ff;text-align:center"');
    expect(next).toContain(
      '<span style="font-size:16pt;color:#0000ff;background-color:#ffffff">words</span>',
    );
    expect(next).toContain('<p dir="ltr">Old ');
  });

  it('rich text: new text becomes escaped paragraphs inside the same body', () => {
    const next = restyleRichText(RICH, { contents: 'a < b\nsecond & last' });
    expect(next).toBe(
      '<?xml version="1.0"?><body xmlns="http://www.w3.org/1999/xhtml" style="font:Helvetica 12pt;color:#000000;text-align:left">' +
        '<p dir="ltr">a &lt; b</p><p dir="ltr">second &amp; last</p></body>',
    );
  });

  it.each([
    ['all three entries', { da: '/Helv 12 Tf 0 g', ds: 'font: Helvetica 12pt; color:#000000', rc: RICH }],
    ['only a default appearance', { da: '/Helv 12 Tf 0 g', ds: '', rc: '' }],
    ['no entries', { da: '', ds: '', rc: '' }],
  ])('reads back as the new look, whichever entry a reader prefers: %s', (_name, entries) => {
    const next = restyledEntries(entries, { fontSize: 22, textColor: '#aa00cc' });
    expect(freeTextLook(next)).toEqual({ fontSize: 22, textColor: '#aa00cc' });
    expect(freeTextLook({ da: next.da, ds: '', rc: '' })).toEqual({ fontSize: 22, textColor: '#aa00cc' });
    // Entries the box did not have are not made up.
    expect([next.ds === '', next.rc === '']).toEqual([entries.ds === '', entries.rc === '']);
  });

  it('new text alone leaves the style entries as they were', () => {
    const entries = { da: '/Helv 12 Tf 0 g', ds: 'font: Helvetica 12pt', rc: RICH };
    const next = restyledEntries(entries, { contents: 'New' });
    expect([next.da, next.ds]).toEqual([entries.da, entries.ds]);
    expect(next.rc).toContain('<p dir="ltr">New</p></body>');
  });
});
