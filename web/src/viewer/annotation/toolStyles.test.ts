// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  COMMENT_TOOLS,
  INK_TOOLS,
  MARKUP_TOOLS,
  SHAPE_TOOLS,
  Subtype,
  toolOf,
  toolStyle,
  VERTEX_TOOLS,
} from './toolStyles';

describe('tool styles', () => {
  it.each([
    ['highlight', {}, { color: '#ffd54f', opacity: 0.6 }],
    ['underline', {}, { color: '#ffb300', opacity: 1 }],
    ['strikeout', {}, { color: '#e53935', opacity: 1 }],
    ['squiggly', {}, { color: '#00acc1', opacity: 1 }],
    ['ink', {}, { color: '#1f2933', opacity: 1, strokeWidth: 2 }],
    ['inkHighlighter', {}, { color: '#ffd54f', strokeWidth: 6 }],
    ['square', {}, { color: '#cf5b5b', fillColor: '#0000ff', opacity: 0.5, strokeWidth: 1 }],
    ['line', {}, { color: '#1565c0', opacity: 1, strokeWidth: 2 }],
    ['text', {}, { color: '#111111', fontSize: 14, contents: 'Text' }],
    ['note', {}, { fontSize: 12, contents: 'Note' }],
    ['insertText', {}, { color: '#E44234', opacity: 1 }],
    ['replaceText', {}, { color: '#E44234', opacity: 1 }],
    ['highlight', { color: '#00ff00', opacity: undefined }, { color: '#00ff00', opacity: 0.6 }],
    ['square', { strokeWidth: 0 }, { strokeWidth: 0, fillColor: '#0000ff' }],
  ] as const)('%s with %o', (tool, chosen, expected) => {
    expect(toolStyle(tool, chosen)).toMatchObject(expected);
  });
});

describe('which tool an annotation belongs to', () => {
  it.each([
    [
      'a recorded tool id wins',
      { subtype: Subtype.Ink, customData: { toolId: 'inkHighlighter' } },
      'inkHighlighter',
    ],
    ['ink scores above the highlighter pen', { subtype: Subtype.Ink, color: '#ffd54f' }, 'ink'],
    ['a plain line', { subtype: Subtype.Line }, 'line'],
    [
      'an arrow still scores below the line tool',
      { subtype: Subtype.Line, lineEnd: 'ClosedArrow' as const },
      'line',
    ],
    ['free text is the text box', { subtype: Subtype.FreeText }, 'text'],
    [
      'an unknown recorded id falls back to the subtype',
      { subtype: Subtype.Square, customData: { toolId: 'x' } },
      'square',
    ],
    [
      "a recorded id that names an object's own property falls back too",
      { subtype: Subtype.Square, customData: { toolId: 'constructor' } },
      'square',
    ],
    ['no tool for a link', { subtype: Subtype.Link }, null],
    ['a caret of another program is an insertion', { subtype: Subtype.Caret }, 'insertText'],
    [
      'a recorded replacement stays one',
      { subtype: Subtype.Caret, customData: { toolId: 'replaceText' } },
      'replaceText',
    ],
  ])('%s', (_name, annotation, expected) => {
    expect(toolOf(annotation)).toBe(expected);
  });
});

describe('tool lists read off the records', () => {
  it.each([
    ['text markup', MARKUP_TOOLS, ['highlight', 'underline', 'strikeout', 'squiggly']],
    ['freehand', INK_TOOLS, ['ink', 'inkHighlighter']],
    ['shapes', SHAPE_TOOLS, ['square', 'circle', 'line', 'lineArrow', 'polygon', 'polyline']],
    ['corner by corner', VERTEX_TOOLS, ['polygon', 'polyline']],
    ['written in the comments list', COMMENT_TOOLS, ['textComment', 'insertText', 'replaceText']],
  ])('%s', (_name, list, expected) => {
    expect(list).toEqual(expected);
  });
});
