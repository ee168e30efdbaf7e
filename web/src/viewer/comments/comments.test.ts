// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  authorName,
  buildCards,
  carriesAttachedComment,
  isListed,
  matchesSearch,
  planClearAll,
  replyTo,
  shownTime,
  withoutComment,
  type CommentAnnotation,
  type PageAnnotation,
} from './commentRules';

const note = (id: string, partial: Partial<CommentAnnotation> = {}): CommentAnnotation => ({
  id,
  type: 'Text',
  rect: [10, 10, 20, 20],
  ...partial,
});
const on = (pageIndex: number, annotation: CommentAnnotation): PageAnnotation => ({ pageIndex, annotation });

describe('which annotations are comments', () => {
  it.each([
    ['a sticky note', note('a'), true],
    ['an empty highlight', note('h', { type: 'Highlight' }), false],
    ['a commented highlight', note('h', { type: 'Highlight', contents: 'why?' }), true],
    [
      'a highlight marked as comment',
      note('h', { type: 'Highlight', customData: { isComment: true } }),
      true,
    ],
    ['an insert-text caret', note('c', { type: 'Caret' }), true],
    ['a shape made by the square tool', note('s', { type: 'Square', annotationToolId: 'square' }), false],
    [
      'a FreeText of the text box tool',
      note('f', { type: 'FreeText', customData: { toolId: 'text' } }),
      false,
    ],
    [
      'a replace-text strikeout',
      note('r', { type: 'StrikeOut', customData: { toolId: 'replaceText' } }),
      true,
    ],
    ['a reply', note('r', { inReplyToId: 'a', replyType: 'Reply', contents: 'x' }), false],
  ])('%s listed: %s', (_, annotation, listed) => {
    expect(isListed(annotation)).toBe(listed);
  });

  it.each([
    [note('t', { contents: 'x' }), false],
    [note('h', { type: 'Highlight', contents: ' ' }), false],
    [note('h', { type: 'Highlight', contents: 'x' }), true],
    [note('i', { type: 'Ink', customData: { isComment: true } }), true],
  ])('%o carries an attached comment: %s', (annotation, expected) => {
    expect(carriesAttachedComment(annotation)).toBe(expected);
  });
});

describe('the list', () => {
  it('groups by page, orders top then left, and hangs replies under their card', () => {
    const cards = buildCards([
      on(1, note('late', { rect: [5, 300, 1, 1] })),
      on(1, note('right', { rect: [200, 100.3, 1, 1] })),
      on(1, note('left', { rect: [50, 100, 1, 1] })),
      on(0, note('first')),
      on(1, note('answer', { inReplyToId: 'left', replyType: 'Reply', contents: 'ok' })),
    ]);
    expect([...cards.keys()]).toEqual([0, 1]);
    expect(cards.get(1)!.map((card) => card.annotation.id)).toEqual(['left', 'right', 'late']);
    expect(cards.get(1)![0]!.replies.map((reply) => reply.id)).toEqual(['answer']);
  });

  it.each([
    [
      { modifiedDate: '2024-05-01T10:00:00Z', creationDate: '2023-01-01T00:00:00Z' },
      '2024-05-01T10:00:00.000Z',
    ],
    [{ creationDate: '2023-01-01T00:00:00Z' }, '2023-01-01T00:00:00.000Z'],
    [{ customData: { modifiedDate: '2022-02-02T02:02:00Z' } }, '2022-02-02T02:02:00.000Z'],
    [{ m: 'D:20210304050607Z' }, '2021-03-04T05:06:07.000Z'],
    [{ modifiedDate: 'garbage' }, null],
  ])('shows the time of %o', (partial, expected) => {
    expect(shownTime(note('x', partial))?.toISOString() ?? null).toBe(expected);
  });

  it('finds cards by text, author and replies, ignoring case', () => {
    const card = {
      ...on(0, note('a', { contents: 'Budget', author: 'Ann' })),
      replies: [note('r', { contents: 'Agreed', author: '' })],
    };
    expect(['budget', 'ANN', 'agreed', 'guest', 'nothing'].map((term) => matchesSearch(card, term))).toEqual([
      true,
      true,
      true,
      true,
      false,
    ]);
    expect([authorName('Digital Signature'), authorName(undefined), authorName('Bo')]).toEqual([
      'Guest',
      'Guest',
      'Bo',
    ]);
  });
});

describe('changing comments', () => {
  it('makes a reply on the parent page and rect, by the user', () => {
    const reply = replyTo(on(2, note('p', { rect: [1, 2, 3, 4] })), 'Thanks', 1700000000000, () => 0.5);
    expect(reply).toEqual({
      pageIndex: 2,
      annotation: {
        id: 'reply-1700000000000-iiiiiii',
        type: 'Text',
        rect: [1, 2, 3, 4],
        inReplyToId: 'p',
        replyType: 'Reply',
        contents: 'Thanks',
        author: 'Guest',
      },
    });
  });

  it('removes only the comment and keeps the rest of the custom data', () => {
    expect(
      withoutComment(
        note('h', { type: 'Highlight', contents: 'x', customData: { isComment: true, toolId: 'highlight' } }),
      ),
    ).toEqual({
      contents: '',
      customData: { toolId: 'highlight' },
    });
  });

  it('clears all: sticky notes and carets go, commented marks stay bare, foreign FreeText stays, replies go', () => {
    const plan = planClearAll([
      on(0, note('sticky')),
      on(0, note('caret', { type: 'Caret' })),
      on(0, note('marked', { type: 'Highlight', contents: 'see' })),
      on(0, note('typewriter', { type: 'FreeText', contents: 'Filled in by hand' })),
      on(0, note('comment-box', { type: 'FreeText', customData: { toolId: 'textComment' } })),
      on(0, note('reply', { inReplyToId: 'typewriter', replyType: 'Reply', contents: 'x' })),
      on(0, note('plain', { type: 'Square' })),
    ]);
    expect(plan).toEqual({ strip: ['marked'], delete: ['sticky', 'caret', 'comment-box', 'reply'] });
  });
});
