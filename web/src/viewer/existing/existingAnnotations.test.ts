// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { pastedCopy, type PendingAnnotation } from '../annotation/annotationHistory';
import { Subtype } from '../annotation/toolStyles';
import { buildCards, planClearAll } from '../comments/commentRules';
import { EditStore } from '../editing/editStore';
import {
  addReply,
  changeAnnotations,
  clearDocumentAnnotations,
  copyableAnnotation,
  listAnnotations,
  reshapeAnnotation,
  updateAnnotations,
} from './annotationModel';
import { hasLookEdit, identify, shownExisting } from './existingAnnotation';
import { rawAnnotation as raw } from './rawAnnotationFixture';

describe('ids of the file\u2019s own annotations', () => {
  it('uses a unique NM, else the object number, else the page position, and links replies by id', () => {
    const annotations = identify([
      raw({ name: 'c-1', objectNumber: 6, index: 0 }),
      raw({ name: 'twin', objectNumber: 7, index: 1 }),
      raw({ name: 'twin', objectNumber: 8, index: 2, inReplyToObject: 6 }),
      raw({ objectNumber: 0, index: 3, pageIndex: 2, inReplyToObject: 7, replyType: 'Group' }),
      raw({ objectNumber: 9, index: 4, inReplyToObject: 42 }),
    ]);
    expect(annotations.map((item) => [item.id, item.inReplyToId, item.replyType])).toEqual([
      ['c-1', null, null],
      ['obj-7', null, null],
      ['obj-8', 'c-1', 'Reply'],
      ['p2-a3', 'obj-7', 'Group'],
      // A reply to something that is not an annotation of the file answers nothing.
      ['obj-9', null, null],
    ]);
  });

  it('shows edits: deleted ones gone, contents replaced, the comment mark set or removed', () => {
    const [a, b, c] = identify([
      raw({ name: 'a', customData: { toolId: 'highlight', isComment: true } }),
      raw({ name: 'b', contents: 'old' }),
      raw({ name: 'c' }),
    ]);
    const shown = shownExisting([a!, b!, c!], {
      a: { contents: '', isComment: false },
      b: { contents: 'new' },
      c: { deleted: true },
    });
    expect(shown.map((item) => [item.id, item.contents, item.customData])).toEqual([
      ['a', '', { toolId: 'highlight' }],
      ['b', 'new', null],
    ]);
  });
});

const pendingHighlight = (id: string): PendingAnnotation => ({
  id,
  pageIndex: 0,
  subtype: Subtype.Highlight,
  tool: 'highlight',
  rect: [10, 700, 200, 720],
  color: '#ffd54f',
  opacity: 0.6,
  strokeWidth: 0,
  customData: {
    toolId: 'highlight',
    annotationToolId: 'highlight',
    source: 'annotate',
    author: 'User',
    createdAt: '2024-01-01T00:00:00.000Z',
    modifiedAt: '2024-01-01T00:00:00.000Z',
    text: 'selected words',
  },
});

function storeWithFile(): EditStore {
  const store = new EditStore();
  store.attach('doc');
  store.set({
    existing: identify([
      raw({
        name: 'note',
        objectNumber: 6,
        contents: 'Please check',
        author: 'Alice',
        rect: [300, 690, 324, 714],
      }),
      raw({ name: 'answer', objectNumber: 7, index: 1, contents: 'Will do', inReplyToObject: 6 }),
      raw({
        name: 'mark',
        objectNumber: 8,
        index: 2,
        subtype: Subtype.Highlight,
        contents: 'Why this?',
        rect: [72, 690, 200, 714],
      }),
      raw({
        name: 'box',
        objectNumber: 9,
        index: 3,
        subtype: Subtype.FreeText,
        contents: 'Typed on the page',
      }),
    ]),
  });
  return store;
}

const cardsOf = (store: EditStore) =>
  [...buildCards(listAnnotations(store)).values()]
    .flat()
    .map((card) => [card.annotation.id, card.replies.map((reply) => reply.contents)]);

describe('the annotation model under the comments list', () => {
  it('lists the file\u2019s comments with their replies next to new ones, and a highlight only once commented', () => {
    const store = storeWithFile();
    store.history.add(pendingHighlight('fresh'));
    // Left to right at the same height, replies under their comment, the empty highlight unlisted.
    expect(cardsOf(store)).toEqual([
      ['mark', []],
      ['note', ['Will do']],
      ['box', []],
    ]);
    updateAnnotations(store, new Map([['fresh', { contents: 'Look', isComment: true }]]));
    expect(cardsOf(store).map(([id]) => id)).toContain('fresh');
    expect(store.isDirty).toBe(true);
  });

  it('replies to a file comment as a new annotation, one undo step each', () => {
    const store = storeWithFile();
    expect(addReply(store, 'note', 'Done', 'reply-1')).toBe(true);
    expect(addReply(store, 'gone', 'Nobody', 'reply-2')).toBe(false);
    const reply = store.history.annotations[0]!;
    expect([reply.inReplyToId, reply.pageIndex, reply.rect, reply.author, reply.subtype]).toEqual([
      'note',
      0,
      [300, 690, 324, 714],
      'Guest',
      Subtype.Text,
    ]);
    expect(cardsOf(store).find(([id]) => id === 'note')).toEqual(['note', ['Will do', 'Done']]);
    store.history.undo();
    expect(store.history.annotations).toEqual([]);
    expect(store.isDirty).toBe(false);
  });

  it('deletes a comment with its replies, of either kind, and undo brings all back', () => {
    const store = storeWithFile();
    addReply(store, 'note', 'Done', 'reply-1');
    changeAnnotations(store, { remove: ['note'] });
    expect(store.history.edits).toEqual({ note: { deleted: true }, answer: { deleted: true } });
    expect(store.history.annotations).toEqual([]);
    store.history.undo();
    expect(cardsOf(store).find(([id]) => id === 'note')).toEqual(['note', ['Will do', 'Done']]);
  });

  it('clears all comments in one step: FreeText not made by a comment tool stays, the highlight keeps its mark', () => {
    const store = storeWithFile();
    store.history.add({
      ...pendingHighlight('fresh'),
      contents: 'mine',
      customData: { ...pendingHighlight('fresh').customData!, isComment: true },
    });
    const plan = planClearAll(listAnnotations(store));
    changeAnnotations(store, {
      patches: new Map(plan.strip.map((id) => [id, { contents: '', isComment: false }])),
      remove: plan.delete,
    });
    expect(cardsOf(store)).toEqual([['box', []]]);
    expect(store.history.edits).toEqual({
      note: { deleted: true },
      answer: { deleted: true },
      mark: { contents: '', isComment: false },
    });
    expect(
      store.history.annotations.map((item) => [item.id, item.contents, item.customData?.isComment]),
    ).toEqual([['fresh', '', undefined]]);
    store.history.undo();
    expect(cardsOf(store)).toHaveLength(4);
  });

  it('clears all annotations, the file\u2019s included, and counts what went', () => {
    const store = storeWithFile();
    store.history.add(pendingHighlight('fresh'));
    const ids = shownExisting(store.getState().existing, store.history.edits).map((item) => item.id);
    expect(store.history.clearAnnotations(ids)).toBe(5);
    expect(listAnnotations(store)).toEqual([]);
    expect(store.history.clearAnnotations(ids)).toBe(0);
  });

  it('a new document forgets the old one\u2019s annotations and edits', () => {
    const store = storeWithFile();
    changeAnnotations(store, { remove: ['box'] });
    store.attach('other');
    expect([store.getState().existing, store.history.edits, store.isDirty]).toEqual([[], {}, false]);
  });
});

describe('moving and restyling annotations of either kind', () => {
  const square = raw({
    name: 'box',
    objectNumber: 6,
    subtype: Subtype.Square,
    rect: [100, 100, 200, 150],
    color: '#ff0000',
  });

  it('edits the file\u2019s own as one undo step each, and shows them edited', () => {
    const store = new EditStore();
    store.attach('doc');
    store.set({ existing: identify([square]) });
    reshapeAnnotation(store, 'box', { rect: [120, 100, 220, 150] });
    reshapeAnnotation(store, 'box', { color: '#00ff00', opacity: 0.5 });
    const [shown] = shownExisting(store.getState().existing, store.history.edits);
    expect([shown?.rect, shown?.color, shown?.opacity]).toEqual([[120, 100, 220, 150], '#00ff00', 0.5]);
    expect(hasLookEdit(store.history.edits.box, Subtype.Square)).toBe(true);
    expect(store.isDirty).toBe(true);
    store.history.undo();
    expect(store.history.edits.box).toEqual({ rect: [120, 100, 220, 150] });
    store.history.undo();
    expect([store.history.edits, store.isDirty]).toEqual([{}, false]);
  });

  it('carries a new annotation\u2019s drawing into its new bounds, and ignores unknown ids', () => {
    const store = new EditStore();
    store.attach('doc');
    store.history.add({
      ...pendingHighlight('fresh'),
      quads: [[100, 700, 200, 712]],
      rect: [100, 700, 200, 712],
    });
    reshapeAnnotation(store, 'fresh', { rect: [100, 600, 200, 612], color: '#000000' });
    reshapeAnnotation(store, 'nobody', { rect: [0, 0, 10, 10] });
    const [moved] = store.history.annotations;
    expect([moved?.rect, moved?.quads, moved?.color]).toEqual([
      [100, 600, 200, 612],
      [[100, 600, 200, 612]],
      '#000000',
    ]);
    expect(store.history.canUndo).toBe(true);
    store.history.undo();
    expect(store.history.annotations[0]?.rect).toEqual([100, 700, 200, 712]);
  });

  it.each([
    [{ deleted: true, rect: [0, 0, 1, 1] as [number, number, number, number] }, Subtype.Square, false],
    [{ contents: 'words only' }, Subtype.Text, false],
    [{ contents: 'new words' }, Subtype.FreeText, true],
    [{ deleted: true, contents: 'new words' }, Subtype.FreeText, false],
    [{ opacity: 0 }, Subtype.Square, true],
    [undefined, Subtype.FreeText, false],
  ])('tells which edits change the picture: %j on subtype %i', (edit, subtype, expected) => {
    expect(hasLookEdit(edit, subtype)).toBe(expected);
  });
});

describe('clearing all annotations from the annotate panel', () => {
  const redactMark: PendingAnnotation = {
    ...pendingHighlight('mark-1'),
    subtype: Subtype.Redact,
    tool: 'redact',
  };

  it.each([
    ['before the file’s own are read', false, [], { available: false, cleared: false }, 0],
    [
      'with nothing to clear (a redaction mark is not an annotation)',
      true,
      [redactMark],
      { available: true, cleared: false },
      0,
    ],
  ] as Array<[string, boolean, PendingAnnotation[], { available: boolean; cleared: boolean }, number]>)(
    '%s',
    (_, loaded, pending, outcome, fileAnnotations) => {
      const store = new EditStore();
      store.attach('doc');
      store.set({ existingLoaded: loaded });
      pending.forEach((item) => store.history.add(item));
      const changes = store.history.changeCount;
      expect(clearDocumentAnnotations(store)).toEqual(outcome);
      expect([store.history.changeCount, store.getState().existing.length]).toEqual([
        changes,
        fileAnnotations,
      ]);
    },
  );

  it('clears new and file annotations and attached links as one undo step, keeps marks, and returns to select', () => {
    const store = storeWithFile();
    store.set({
      existingLoaded: true,
      existing: [
        ...store.getState().existing,
        ...identify([
          raw({
            name: 'web',
            objectNumber: 20,
            index: 4,
            subtype: Subtype.Link,
            inReplyToObject: 6,
            replyType: 'Group',
            uri: 'https://example.org/',
          }),
        ]),
      ],
      activeTool: 'square',
      selectedId: 'fresh',
    });
    store.history.add(pendingHighlight('fresh'));
    store.history.add(redactMark);
    expect(clearDocumentAnnotations(store)).toEqual({ available: true, cleared: true });
    expect(shownExisting(store.getState().existing, store.history.edits)).toEqual([]);
    expect(store.history.annotations.map((item) => item.id)).toEqual(['mark-1']);
    expect([store.getState().activeTool, store.getState().selectedId, store.isDirty]).toEqual([
      'select',
      null,
      true,
    ]);
    store.history.undo();
    expect(shownExisting(store.getState().existing, store.history.edits).map((item) => item.id)).toEqual([
      'note',
      'answer',
      'mark',
      'box',
      'web',
    ]);
  });
});

describe('copying the file’s own annotations', () => {
  const own = [
    raw({
      name: 'ink',
      pageIndex: 2,
      subtype: Subtype.Ink,
      rect: [100, 100, 200, 200],
      color: '#112233',
      opacity: 0.8,
      strokeWidth: 3,
      strokes: [
        [
          [100, 100],
          [200, 200],
        ],
      ],
    }),
    raw({ name: 'hl', subtype: Subtype.Highlight, rect: [72, 700, 300, 714], quads: [[72, 700, 300, 714]] }),
    raw({
      name: 'box',
      subtype: Subtype.FreeText,
      rect: [50, 50, 150, 80],
      color: '#ffff00',
      textColor: '#0000ff',
      fontSize: 18,
      contents: 'Seen',
    }),
    raw({ name: 'stamp', subtype: Subtype.Stamp }),
    raw({ name: 'link', subtype: Subtype.Link, uri: 'https://example.org' }),
  ];
  const storeWithOwn = () => {
    const store = new EditStore();
    store.attach('doc');
    store.set({ existing: identify(own) });
    return store;
  };

  it('pastes a copy of one as the user sees it: moved drawing, new look, 20 right and 20 down, its page, undone', () => {
    const store = storeWithOwn();
    reshapeAnnotation(store, 'ink', { rect: [300, 300, 400, 400], color: '#ff0000' });
    const copied = copyableAnnotation(store, 'ink');
    expect(copied).not.toBeNull();
    const copy = pastedCopy(copied!);
    store.history.add(copy);
    const [added] = store.history.annotations;
    expect(added).toMatchObject({
      pageIndex: 2,
      subtype: Subtype.Ink,
      tool: 'ink',
      rect: [320, 280, 420, 380],
      strokes: [
        [
          [320, 280],
          [420, 380],
        ],
      ],
      color: '#ff0000',
      opacity: 0.8,
      strokeWidth: 3,
    });
    expect(added?.id).not.toBe('ink');
    // The original stays as it was edited; the copy is one undo step of its own.
    expect(shownExisting(store.getState().existing, store.history.edits).map((item) => item.id)).toContain(
      'ink',
    );
    store.history.undo();
    expect(store.history.annotations).toEqual([]);
  });

  it.each([
    ['a highlight keeps its pieces', 'hl', { tool: 'highlight', quads: [[72, 700, 300, 714]] }],
    [
      'a text box keeps its text, text colour, background and size',
      'box',
      { tool: 'text', contents: 'Seen', color: '#0000ff', backgroundColor: '#ffff00', fontSize: 18 },
    ],
  ])('%s', (_, id, expected) => {
    expect(copyableAnnotation(storeWithOwn(), id)).toMatchObject(expected);
  });

  it('copies nothing of a stamp, a link, a deleted one or an unknown id', () => {
    const store = storeWithOwn();
    changeAnnotations(store, { remove: ['hl'] });
    for (const id of ['stamp', 'link', 'hl', 'nobody']) expect(copyableAnnotation(store, id)).toBeNull();
  });
});
