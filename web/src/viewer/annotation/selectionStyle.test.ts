// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { EditStore } from '../editing/editStore';
import { identify } from '../existing/existingAnnotation';
import { rawAnnotation as raw } from '../existing/rawAnnotationFixture';
import type { PendingAnnotation } from './annotationHistory';
import { reshapeAnnotation } from '../existing/annotationModel';
import { fileLookPatch, keepsToolOnSelect, panelStyleOf, selectedLookOf } from './selectionStyle';
import { Subtype } from './toolStyles';

function pending(patch: Partial<PendingAnnotation>): PendingAnnotation {
  return {
    id: 'new',
    pageIndex: 0,
    subtype: Subtype.Square,
    tool: 'square',
    rect: [0, 0, 10, 10],
    color: '#112233',
    opacity: 0.3,
    strokeWidth: 4,
    ...patch,
  };
}

function storeWith(items: PendingAnnotation[], existing = identify([])): EditStore {
  const store = new EditStore();
  store.attach('doc');
  items.forEach((item) => store.history.add(item));
  store.set({ existing, existingLoaded: true });
  return store;
}

describe('the annotate panel takes over the selected annotation’s look', () => {
  it.each([
    [
      'a new square: stroke, fill, opacity and width',
      pending({ fillColor: '#445566' }),
      { tool: 'square', style: { color: '#112233', fillColor: '#445566', opacity: 0.3, strokeWidth: 4 } },
    ],
    [
      'a new highlight: colour and opacity only',
      pending({ subtype: Subtype.Highlight, tool: 'highlight', strokeWidth: 0 }),
      { tool: 'highlight', style: { color: '#112233', opacity: 0.3 } },
    ],
    [
      'a new text box: text colour, size, alignment, background and text',
      pending({
        subtype: Subtype.FreeText,
        tool: 'text',
        fontSize: 22,
        textAlign: 2,
        backgroundColor: 'transparent',
        contents: 'Hello',
      }),
      {
        tool: 'text',
        style: {
          color: '#112233',
          fontSize: 22,
          textAlign: 2,
          backgroundColor: 'transparent',
          contents: 'Hello',
        },
      },
    ],
    [
      'a comment: its colour, not its typed text',
      pending({ subtype: Subtype.Text, tool: 'textComment', contents: 'A remark' }),
      { tool: 'textComment', style: { color: '#112233' } },
    ],
    ['a stamp: nothing', pending({ subtype: Subtype.Stamp, tool: 'stamp' }), { tool: 'stamp', style: {} }],
  ])('%s', (_name, item, expected) => {
    const look = selectedLookOf(storeWith([item]), item.id)!;
    expect({ tool: look.tool, style: panelStyleOf(look) }).toEqual(expected);
  });

  it('restyles a file’s text box: panel colour is its text, background its C; each change keeps the last', () => {
    const existing = identify([
      raw({ name: 'box', subtype: Subtype.FreeText, color: '#ffffcc', fontSize: 18, textColor: '#0000ff' }),
      raw({ name: 'shape', subtype: Subtype.Square, color: '#ff0000', fillColor: '#00ff00' }),
    ]);
    const store = storeWith([], existing);
    reshapeAnnotation(store, 'box', fileLookPatch(Subtype.FreeText, { color: '#ff0000' }));
    reshapeAnnotation(store, 'box', fileLookPatch(Subtype.FreeText, { fontSize: 24, textAlign: 2 }));
    reshapeAnnotation(store, 'box', fileLookPatch(Subtype.FreeText, { backgroundColor: 'transparent' }));
    expect(store.history.edits['box']).toEqual({
      textColor: '#ff0000',
      fontSize: 24,
      textAlign: 2,
      color: 'transparent',
    });
    const box = selectedLookOf(store, 'box')!;
    expect([box.color, box.fontSize, box.textAlign, box.backgroundColor]).toEqual([
      '#ff0000',
      24,
      2,
      'transparent',
    ]);
    // Other kinds have no text styling to take.
    expect(
      fileLookPatch(Subtype.Square, { color: '#000000', fontSize: 30, backgroundColor: '#ffffff' }),
    ).toEqual({
      color: '#000000',
    });
  });

  it('reads a file’s text box: text colour and size from its own entries, background from C', () => {
    const existing = identify([
      raw({
        name: 'box',
        subtype: Subtype.FreeText,
        color: '#ffffcc',
        fontSize: 18,
        textColor: '#0000ff',
        textAlign: 1,
        contents: 'Old text',
      }),
      raw({ name: 'shape', subtype: Subtype.Circle, color: '#ff0000', fillColor: null, strokeWidth: 3 }),
      raw({ name: 'link', subtype: Subtype.Link }),
    ]);
    const store = storeWith([], existing);
    const box = selectedLookOf(store, 'box')!;
    expect([box.tool, box.ownOfFile, panelStyleOf(box)]).toEqual([
      'text',
      true,
      { color: '#0000ff', fontSize: 18, textAlign: 1, backgroundColor: '#ffffcc', contents: 'Old text' },
    ]);
    // A missing interior colour is not copied as "none": the panel keeps its own fill.
    expect(panelStyleOf(selectedLookOf(store, 'shape')!)).toEqual({
      color: '#ff0000',
      opacity: 1,
      strokeWidth: 3,
    });
    // Links, marks and unknown ids have no tool whose style they could set.
    expect([selectedLookOf(store, 'link'), selectedLookOf(store, 'gone')]).toEqual([null, null]);
    expect(
      selectedLookOf(storeWith([pending({ id: 'mark', subtype: Subtype.Redact, tool: 'redact' })]), 'mark'),
    ).toBeNull();
  });

  it.each([
    ['highlight', true],
    ['squiggly', true],
    ['inkHighlighter', true],
    ['square', false],
    ['text', false],
    ['textComment', false],
  ] as const)('selecting a %s keeps a drawing tool: %s', (tool, keeps) => {
    expect(keepsToolOnSelect(tool)).toBe(keeps);
  });
});
