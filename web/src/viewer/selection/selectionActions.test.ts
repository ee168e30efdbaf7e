// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  linksFromSelection,
  markupsFromSelection,
  redactionsFromSelection,
  selectionLines,
} from './selectionActions';
import { Subtype } from '../annotation/toolStyles';
import type { PdfRect } from '../pages/textGeometry';

// Two pieces of one line (a word split by a font change) and a line below it.
const FIRST_A: PdfRect = [72, 700, 120, 720];
const FIRST_B: PdfRect = [121, 701, 200, 719];
const SECOND: PdfRect = [72, 676, 150, 696];

describe('what the text selection menu makes', () => {
  it.each([
    [
      'pieces of one line stay together, lines run top down',
      [SECOND, FIRST_B, FIRST_A],
      [[FIRST_A, FIRST_B], [SECOND]],
    ],
    [
      'a line barely touching the next is its own line',
      [FIRST_A, [72, 690, 100, 701] as PdfRect],
      [[FIRST_A], [[72, 690, 100, 701]]],
    ],
    ['nothing selected', [], []],
  ])('%s', (_name, rects, lines) => {
    expect(selectionLines(rects as PdfRect[])).toEqual(lines);
  });

  it('one markup per line, in the menu’s colour at full opacity, carrying the selected text', () => {
    const made = markupsFromSelection('strikeout', 3, [FIRST_A, FIRST_B, SECOND], 'two\nlines');
    expect(
      made.map(({ subtype, tool, pageIndex, rect, quads, color, opacity, customData }) => ({
        subtype,
        tool,
        pageIndex,
        rect,
        quads,
        color,
        opacity,
        text: customData?.text,
        toolId: customData?.toolId,
      })),
    ).toEqual([
      {
        subtype: Subtype.StrikeOut,
        tool: 'strikeout',
        pageIndex: 3,
        rect: [72, 700, 200, 720],
        quads: [FIRST_A, FIRST_B],
        color: '#e53935',
        opacity: 1,
        text: 'two\nlines',
        toolId: 'strikeout',
      },
      {
        subtype: Subtype.StrikeOut,
        tool: 'strikeout',
        pageIndex: 3,
        rect: SECOND,
        quads: [SECOND],
        color: '#e53935',
        opacity: 1,
        text: 'two\nlines',
        toolId: 'strikeout',
      },
    ]);
    expect(new Set(made.map((item) => item.id)).size).toBe(2);
  });

  it('free-standing links over each line, with fresh link ids', () => {
    const links = linksFromSelection(0, [FIRST_A, FIRST_B, SECOND], 'https://example.org/');
    expect(links.map(({ subtype, rect, uri, inReplyToId }) => [subtype, rect, uri, inReplyToId])).toEqual([
      [Subtype.Link, [72, 700, 200, 720], 'https://example.org/', undefined],
      [Subtype.Link, SECOND, 'https://example.org/', undefined],
    ]);
    expect(links.every((link) => /^link-\d+-[0-9a-z]{7}$/.test(link.id))).toBe(true);
  });

  it('redaction marks over each line, every colour field in the chosen colour, pending', () => {
    const marks = redactionsFromSelection(1, [FIRST_A, FIRST_B, SECOND], '#aa0000');
    expect(
      marks.map(
        ({ subtype, tool, pageIndex, rect, quads, color, fillColor, backgroundColor, opacity, applied }) => ({
          subtype,
          tool,
          pageIndex,
          rect,
          quads,
          colours: [color, fillColor, backgroundColor],
          opacity,
          applied,
        }),
      ),
    ).toEqual([
      {
        subtype: Subtype.Redact,
        tool: 'redact',
        pageIndex: 1,
        rect: [72, 700, 200, 720],
        quads: [FIRST_A, FIRST_B],
        colours: ['#aa0000', '#aa0000', '#aa0000'],
        opacity: 1,
        applied: undefined,
      },
      {
        subtype: Subtype.Redact,
        tool: 'redact',
        pageIndex: 1,
        rect: SECOND,
        quads: [SECOND],
        colours: ['#aa0000', '#aa0000', '#aa0000'],
        opacity: 1,
        applied: undefined,
      },
    ]);
    expect(new Set(marks.map((item) => item.id)).size).toBe(2);
  });
});
