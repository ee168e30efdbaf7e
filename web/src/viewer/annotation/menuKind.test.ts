// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { colourPatch, menuKindOf, MENU_CONTROLS, swatchesFor } from './menuKind';
import { Subtype } from './toolStyles';

describe('the menu beside a selected annotation', () => {
  it.each([
    [Subtype.Highlight, undefined, 'textMarkup'],
    [Subtype.StrikeOut, undefined, 'textMarkup'],
    [Subtype.Ink, 'ink', 'ink'],
    [Subtype.Ink, 'inkHighlighter', 'inkHighlighter'],
    [Subtype.FreeText, 'note', 'text'],
    [Subtype.Text, 'textComment', 'comment'],
    [Subtype.Caret, 'insertText', 'comment'],
    [Subtype.Circle, undefined, 'shape'],
    [Subtype.Polygon, 'polygon', 'shape'],
    [Subtype.PolyLine, 'polyline', 'line'],
    [Subtype.Stamp, undefined, 'stamp'],
    [Subtype.Caret + 100, undefined, 'unknown'],
  ])('subtype %i made by %s is a %s', (subtype, toolId, kind) => {
    expect(menuKindOf(subtype, toolId)).toBe(kind);
  });

  it('offers widths in each kind\u2019s range, and none where there is no line to widen', () => {
    expect([MENU_CONTROLS.ink.width, MENU_CONTROLS.inkHighlighter.width, MENU_CONTROLS.shape.width]).toEqual([
      [1, 12],
      [1, 20],
      [0, 12],
    ]);
    expect([MENU_CONTROLS.stamp, MENU_CONTROLS.textMarkup.width]).toEqual([
      { colours: [], opacity: false, width: null, comment: true, text: false, link: false },
      null,
    ]);
  });

  it('offers text settings and editing to text boxes, and links to comments and unknown kinds', () => {
    const kindsWith = (control: 'text' | 'link') =>
      Object.entries(MENU_CONTROLS)
        .filter(([, controls]) => controls[control])
        .map(([kind]) => kind);
    expect([kindsWith('text'), kindsWith('link')]).toEqual([['text'], ['comment', 'unknown']]);
  });

  it.each([
    ['stroke', false, { color: '#ff0000' }],
    ['fill', false, { fillColor: '#ff0000' }],
    ['background', false, { backgroundColor: '#ff0000' }],
    // A text box of the file has its background as its colour.
    ['background', true, { color: '#ff0000' }],
    ['text', false, { color: '#ff0000' }],
  ] as const)('a %s colour (own of the file: %s) writes %j', (slot, own, patch) => {
    expect(colourPatch(slot, '#ff0000', own)).toEqual(patch);
  });

  it('offers "transparent" only where a colour may be left out', () => {
    expect([
      swatchesFor('fill').includes('transparent'),
      swatchesFor('stroke').includes('transparent'),
    ]).toEqual([true, false]);
    expect(swatchesFor('stroke')).toHaveLength(9);
  });
});
