// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { freeTextLook, parseDefaultAppearance, parseTextStyle } from './freeTextLook';

describe('the look of a file’s own text box', () => {
  it.each([
    ['font and RGB fill', '/Helv 12 Tf 0 0 1 rg', { fontSize: 12, textColor: '#0000ff' }],
    ['grey fill before the font', '0.5 g /Helvetica-Bold 9.5 Tf', { fontSize: 9.5, textColor: '#808080' }],
    ['CMYK fill', '/F1 10 Tf 0 1 1 0 k', { fontSize: 10, textColor: '#ff0000' }],
    ['auto size says nothing of the size', '/Helv 0 Tf 1 0 0 rg', { textColor: '#ff0000' }],
    ['the last setting wins', '/Helv 8 Tf 0 g /Helv 14 Tf 0 1 0 rg', { fontSize: 14, textColor: '#00ff00' }],
    ['stroke colour (RG) is not the text colour', '/Helv 11 Tf 1 0 0 RG', { fontSize: 11 }],
    ['empty', '', {}],
    ['garbage', 'Tf rg ) ( 12', {}],
  ])('default appearance: %s', (_name, da, look) => {
    expect(parseDefaultAppearance(da)).toEqual(look);
  });

  it.each([
    ['default style string', 'font: Helvetica 12pt; color:#FF0000', { fontSize: 12, textColor: '#ff0000' }],
    [
      'rich text span',
      '<body xmlns="http://www.w3.org/1999/xhtml"><p style="font-size:16.5pt;color:#0a0">Hi</p></body>',
      { fontSize: 16.5, textColor: '#00aa00' },
    ],
    ['rgb() colour', 'font-size: 9pt; color: rgb(255, 128, 0)', { fontSize: 9, textColor: '#ff8000' }],
    ['background-color is not the text colour', 'background-color:#ffffff', {}],
    ['sizes in pixels are not points', 'font-size:12px', {}],
  ])('style text: %s', (_name, style, look) => {
    expect(parseTextStyle(style)).toEqual(look);
  });

  it('prefers rich text, then the default style, then the default appearance', () => {
    expect(
      freeTextLook({
        da: '/Helv 10 Tf 0 0 1 rg',
        ds: 'font: Helvetica 12pt',
        rc: '<p style="color:#ff0000">x</p>',
      }),
    ).toEqual({ fontSize: 12, textColor: '#ff0000' });
    expect(freeTextLook({ da: '/Helv 10 Tf 0 0 1 rg', ds: '', rc: '' })).toEqual({
      fontSize: 10,
      textColor: '#0000ff',
    });
  });
});
